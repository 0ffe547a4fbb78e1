// The report page of `taly --html` and of the Export screen: the dashboard's figures, the
// handicap of each golfer with its latest scores, the courses and the trend plots.
#pragma once
#include <string>

#include "stats/html_report.h"
#include "taly/screen_model.h"
#include "taly/taly.h"

namespace taly {

stats::Html_Page Html_Page_Of(const Screen_Model& m);
// The page as UTF-8 text.
std::string Html_Text_Of(const Screen_Model& m);

}  // namespace taly

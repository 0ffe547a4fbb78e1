// Figures as TALY writes them, on its screens, its page and its command line alike.
#pragma once
#include <string>

#include "stats/handicap.h"
#include "stats/summary.h"

namespace taly {

std::string Index_Text(stats::Tenths t);          // "13.2", "+1.5" for a plus index (below 0)
std::string Signed_Text(double v, int decimals);   // "+0.71", "-0.20"; "+0.00" for nothing
std::string Fixed_Text(double v, int decimals);
std::string Short_Date(long date);                 // "05/12/25" of yyyymmdd; "" for 0
std::string Percent_Text(const stats::Ratio& r);   // "23.1 %", "-" when of nothing

}  // namespace taly

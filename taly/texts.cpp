/*
 * Turns figures into display strings, with substitutes for what cannot be shown: a non-finite
 * number prints as zero, a date of 0 or below as nothing, an empty ratio as a dash. Signed_Text
 * and Percent_Text build on Fixed_Text and share its rounding.
 */
#include "taly/texts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace taly {

std::string Fixed_Text(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::isfinite(v) ? v : 0.0);
  return buf;
}

std::string Signed_Text(double v, int decimals) {
  std::string s = Fixed_Text(v, decimals);
  if (s[0] != '-') s = "+" + s;
  // At two decimals -0.001 rounds to "-0.00", which becomes "+0.00" here.
  if (s == "-" + Fixed_Text(0, decimals)) s = "+" + Fixed_Text(0, decimals);
  return s;
}

std::string Index_Text(stats::Tenths t) {
  // A plus index is below zero: shown with a plus, as golfers write it.
  std::string s = std::to_string(std::abs(t) / 10) + "." + std::to_string(std::abs(t) % 10);
  return t < 0 ? "+" + s : s;
}

std::string Short_Date(long date) {
  if (date <= 0) return "";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02ld/%02ld/%02ld", date / 100 % 100, date % 100, date / 10000 % 100);
  return buf;
}

std::string Percent_Text(const stats::Ratio& r) { return r.of ? Fixed_Text(r.Percent(), 1) + " %" : "-"; }

}  // namespace taly

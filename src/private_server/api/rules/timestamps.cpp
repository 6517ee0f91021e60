/*
 * Formats a UTC instant as fixed-width date and time fields with the shortest exact fraction;
 * now_timestamp feeds it the system clock.
 */
#include "private_server/api/rules/timestamps.hpp"

#include <cstdio>

namespace vellumo::api {

std::string format_timestamp(NanoTime instant) {
  using namespace std::chrono;
  // floor rounds towards the past, so the time of day is never negative: one nanosecond before
  // 1970 falls on 1969-12-31 at 23:59:59.999999999.
  const auto day = floor<days>(instant);
  const year_month_day date{day};
  const hh_mm_ss<nanoseconds> time{instant - day};
  const long long nanos = time.subseconds().count();

  char fraction[16] = "";
  if (nanos == 0) {
  } else if (nanos % 1'000'000 == 0) {
    std::snprintf(fraction, sizeof fraction, ".%03lld", nanos / 1'000'000);
  } else if (nanos % 1'000 == 0) {
    std::snprintf(fraction, sizeof fraction, ".%06lld", nanos / 1'000);
  } else {
    std::snprintf(fraction, sizeof fraction, ".%09lld", nanos);
  }

  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld%s+00:00", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long long>(time.hours().count()), static_cast<long long>(time.minutes().count()),
                static_cast<long long>(time.seconds().count()), fraction);
  return text;
}

std::string now_timestamp() {
  return format_timestamp(std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
}

}  // namespace vellumo::api

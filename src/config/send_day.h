// The send-day test: whether a message's SENDDATE value ("DD-MM days") names today.
#pragma once

#include <cstdint>
#include <string_view>

namespace quelp {

// Due on the given date: day (1..31), month (1..12), weekday (0 Sunday .. 6 Saturday).
bool is_due_on(std::string_view send_date, uint16_t day, uint16_t month, uint16_t weekday);
// Due today by the system clock.
bool is_due_today(std::string_view send_date);

}  // namespace quelp

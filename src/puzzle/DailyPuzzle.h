#pragma once

#include <string>
#include <string_view>

#include "puzzle/PuzzleDeal.h"

namespace crossnumber {

struct CalendarDate {
    int year = 2027;
    int month = 1;
    int day = 1;
};

// Daily puzzle n belongs to the n-th day from 2027-01-01 (number 1) on. Its deal: with
// x = n x 1000003 mod 2211840000, the random source's start bits are x div 8640000 and every
// draw sees the clock reading of x mod 8640000 hundredths after midnight. The multiplier shares
// no factor with the modulus (256 x 8640000), so no two dates get the same deal.
inline constexpr CalendarDate firstDailyDate{2027, 1, 1};

struct DailyNumberReading {
    int number = 0;     // 1 on 2027-01-01; 0 when the date is refused
    std::string error;  // one line when it is
};

// Reads a date written YYYY-MM-DD, from 2027-01-01 to 9999-12-31.
DailyNumberReading readDailyDate(std::string_view date);
// The number of a date (no check of its range).
int dailyNumberOf(const CalendarDate& date);
PuzzleDeal dailyDeal(int number);

}  // namespace crossnumber

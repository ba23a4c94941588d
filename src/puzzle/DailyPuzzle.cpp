/*
 * Turns a written date into a puzzle number, and a puzzle number into a fixed deal without any
 * clock. Reading checks shape, then calendar, then range, and the first failed check sets the
 * error and leaves the number at 0. The numbering is a difference of two day counts, so leap days
 * need no special care.
 */
#include "puzzle/DailyPuzzle.h"

#include <cstdint>

#include "puzzle/RandomSource.h"

namespace crossnumber {

namespace {

constexpr std::uint64_t dailyMultiplier = 1000003;
constexpr std::uint64_t dailyModulus = std::uint64_t{256} * hundredthsPerDay;

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromEpoch(const CalendarDate& date) {
    // Years are counted from March, which puts the leap day last. 1 January 2027 thus belongs to
    // year 2026, as its day 306, while 1 March is day 0.
    const int year = date.year - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace

int dailyNumberOf(const CalendarDate& date) {
    return static_cast<int>(daysFromEpoch(date) - daysFromEpoch(firstDailyDate) + 1);
}

DailyNumberReading readDailyDate(std::string_view date) {
    const auto refuse = [date](const std::string& why) {
        return DailyNumberReading{0, "date \"" + std::string(date.substr(0, 40)) + "\" " + why};
    };
    const bool shaped = date.size() == 10 && date[4] == '-' && date[7] == '-';
    int fields[3] = {0, 0, 0};
    for (std::size_t i = 0, field = 0; shaped && i < date.size(); ++i) {
        if (i == 4 || i == 7) {
            ++field;
        } else if (date[i] < '0' || date[i] > '9') {
            return refuse("is not written YYYY-MM-DD");
        } else {
            fields[field] = fields[field] * 10 + (date[i] - '0');
        }
    }
    if (!shaped) return refuse("is not written YYYY-MM-DD");
    const CalendarDate calendar{fields[0], fields[1], fields[2]};
    // The month is checked first because daysInMonth indexes its table with it.
    if (calendar.month < 1 || calendar.month > 12 || calendar.day < 1 ||
        calendar.day > daysInMonth(calendar.year, calendar.month)) {
        return refuse("is no day of the calendar");
    }
    const int number = dailyNumberOf(calendar);
    if (number < 1) return refuse("is before the first daily puzzle, of 2027-01-01");
    return DailyNumberReading{number, {}};
}

PuzzleDeal dailyDeal(int number) {
    // Reducing the number first keeps the product below 2^64. Number 9 gives x = 9000027, so start
    // bits 1 and reading 360027.
    const std::uint64_t x = (static_cast<std::uint64_t>(number) % dailyModulus) * dailyMultiplier % dailyModulus;
    // A run of 0 draws is enough, since the generator repeats a deal's last reading for as many
    // draws as it needs.
    return PuzzleDeal{static_cast<std::uint8_t>(x / hundredthsPerDay),
                      {ReadingRun{static_cast<std::uint32_t>(x % hundredthsPerDay), 0}}};
}

}  // namespace crossnumber

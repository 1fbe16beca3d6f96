#pragma once
// Texts of known content for the accuracy tool and the end-to-end tests:
// prose of ordinary English, a page of numbers, and lines rich in signs and
// accented words. Written for this project; one string per page line.
#include <string>
#include <vector>

namespace texts {

inline const std::vector<std::string>& prose() {
    static const std::vector<std::string> lines = {
        "The old printing house stood at the end of Mill Street, where",
        "the river turns west. Every morning at seven, Mr. Harding",
        "unlocked the heavy door, lit the stove and read the proofs of",
        "the day's paper with a cup of black coffee beside him.",
        "Visitors often asked why he kept the machines; he would only",
        "smile and say that a page should be made by hand, not typed.",
        "In the quiet months of winter the shop printed calendars,",
        "menus, wedding cards and, now and then, a small book of poems",
        "for a writer who could not find a publisher in the city.",
        "Jack, his young helper, learned quickly: he mixed the inks,",
        "cleaned every plate, and kept a list of all the orders due.",
        "By 1987 the business had grown to forty customers, and the",
        "sign above the door was painted again in bright green letters.",
        "Quality, he liked to say, is just care repeated every day.",
        "Few of the jobs were large, but each of them was done well,",
        "and the town was proud of its printer for many years after.",
    };
    return lines;
}

// A second page of prose, of other words, for checking that what helps the
// first page helps prose in general.
inline const std::vector<std::string>& prose2() {
    static const std::vector<std::string> lines = {
        "When the railway reached the valley in the spring of 1894, the",
        "farmers were doubtful. Would the trains frighten their cows? Who",
        "would pay for the bridge? Old Martha Quinn, who kept the inn by",
        "the crossing, said only that travellers were always hungry - and",
        "she was right. Within a year her kitchen fed forty guests a day;",
        "her nephew Oliver built six new rooms, a stable, and a small shop",
        "selling maps, stamps and \"genuine\" local honey (mostly from town).",
        "By July the station master, a quiet man named Felix Zweig, had",
        "learned every family's name. He sorted the mail, fixed the clock",
        "above the platform and, on Sundays, played the organ in church.",
        "Visitors from the coast came to walk in the hills or to fish the",
        "cold brown river; artists came to paint the mills. It wasn't long",
        "before the valley appeared in guidebooks as a quaint retreat, just",
        "twelve hours by express from the capital. Everyone agreed, years",
        "later, that the railway had been the best thing ever to happen.",
    };
    return lines;
}

inline const std::vector<std::string>& digits() {
    static const std::vector<std::string> lines = {
        "20417  12.03.2024  08:45",
        "3 x 14.50 = 43.50",
        "12 x 2.75 = 33.00",
        "7 x 108.20 = 757.40",
        "833.90 + 158.44 = 992.34",
        "19% of 833.90 is 158.44",
        "5801 2946 7730 0165",
        "0049 30 86 51 27 44",
        "66281 / 66282 / 66290",
        "1,250.00 - 36.5 = 1,213.50",
    };
    return lines;
}

// A second page of numbers: times, telephone numbers, amounts with thousands
// separators, negative values, ranges and percentages.
inline const std::vector<std::string>& digits2() {
    static const std::vector<std::string> lines = {
        "07:15  09:40  13:05  18:30  22:55",
        "+44 20 7946 0958  /  0171 398 2265",
        "2,480.75 + 615.30 - 96.05 = 3,000.00",
        "-17.6  -3.25  0.004  1.5e6",
        "31/12/1999 - 01/01/2000",
        "6 x 7 = 42; 8 x 9 = 72; 11 x 11 = 121",
        "4.5% of 1,960 is 88.20",
        "No. 3307, Box 580, Zone 14-B",
        "12345 67890 13579 24680",
        "100 - 99.99 = 0.01",
    };
    return lines;
}

// Numbers as forms, invoices and timetables print them: dates, times,
// prices, reference and telephone numbers, with narrow digits and separators
// between digits, whose blanks must fall only where they are printed.
inline const std::vector<std::string>& numbers() {
    static const std::vector<std::string> lines = {
        "at 13:44   10:23   03:39   11:11",
        "05:05   01:01   03:10   21:17",
        "Price 350.23 EUR   $89,906.00   $95,130.00",
        "Invoice 2026-12-13, total 1,250.00 and 12.5%",
        "Call +49 30 1234-5678 before 11:15 on 17/11/2026",
        "Ref. 4711-0815-1111, order no. 101 of 2021",
        "Rate 7.1% on 1,111.10 gives 78.89; net 1,190.01",
        "Train 1101 leaves 14:10, arrives 19:41 (platform 11)",
    };
    return lines;
}

inline const std::vector<std::string>& symbols() {
    static const std::vector<std::string> lines = {
        "Price: $19.99 (was $24.50) - save 20% today!",
        "Mail orders@example.com or call #4471 [ext. 12]",
        "If a < b and b > c, then {a, c} <= b? Not always.",
        "Path C:\\data\\2024 and /usr/local/share; x * y + z",
        "Tom & Jerry: 3/4 of a cup, ~5 g; \"quoted\" 'single'",
        "Caf\u00e9 cr\u00e8me, na\u00efve fa\u00e7ade, \u00e0 la carte, tr\u00e8s \u00e9l\u00e8ve",
        "Gr\u00fc\u00dfe aus M\u00fcnchen: sch\u00f6ne B\u00e4ume, \u00dcbung, \u00d6l",
        "Se\u00f1or Mu\u00f1oz, el ni\u00f1o, el a\u00f1o, mam\u00e1, caf\u00e9, l\u00e1piz",
        "\u00a7 12 (3) | 50\u00a2 or 2 \u20ac \u2022 \u00c5sa \u00d8stby, \u00e6ble, 5 \u03a9",
        "Wow! Really? Yes... (maybe) -- our office staff: no; [done] {end}",
    };
    return lines;
}

}  // namespace texts

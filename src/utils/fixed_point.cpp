#include "utils/fixed_point.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

// The exact decimal expansion of the double decides: 2.675 is stored just below the half and
// rounds down, while a true half such as 0.125 rounds away from zero (printf would give 0.12).
QString fixedHalfAwayFromZero(double amount, int decimals)
{
    if (!std::isfinite(amount))
        return QString::number(amount);
    // 1074 fractional digits hold the smallest subnormal exactly; 309 integer digits the largest.
    constexpr int exactDigits = 1074;
    std::array<char, 1500> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(amount),
                                      std::chars_format::fixed, exactDigits);
    const std::string expansion(buffer.data(), result.ptr);
    const std::size_t point = expansion.find('.');
    std::string digits = expansion.substr(0, point) + expansion.substr(point + 1, decimals);
    if (expansion[point + 1 + decimals] >= '5') {
        int i = int(digits.size()) - 1;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i >= 0)
            ++digits[i];
        else
            digits.insert(digits.begin(), '1');
    }
    if (decimals > 0)
        digits.insert(digits.size() - decimals, 1, '.');
    if (amount < 0)
        digits.insert(digits.begin(), '-');
    return QString::fromLatin1(digits);
}

// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// convert.cpp: the text-to-integer conversion and its error.
#include "platform/components/convert.h"

#include "platform/components/exception.h"

#include <optional>

namespace {

// Gives a digit's value from 0 to 15, or -1 for any other character, which parse takes as failure.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

std::optional<std::int32_t> parse(const QString& s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == u' ')
        ++i;

    // A hexadecimal number is a bit pattern: "$FFFFFFFF" is -1.
    const bool dollarOrX = i < n && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X');
    // "0x" needs two characters, so a lone "0" goes on to the decimal path; "$" or "x" alone, with
    // nothing after, fails below.
    const bool zeroX = i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X');
    if (dollarOrX || zeroX) {
        i += zeroX ? 2 : 1;
        if (i == n)
            return std::nullopt;
        std::uint32_t value = 0;
        for (; i < n; ++i) {
            const int d = hexDigit(s[i]);
            // The test comes before the multiplication: above 0x0FFFFFFF a further digit would
            // need more than 32 bits, so "$FFFFFFFF" passes and "$100000000" fails, while leading
            // zeros cost nothing.
            if (d < 0 || value > 0x0FFFFFFFu)
                return std::nullopt;
            value = value * 16 + std::uint32_t(d);
        }
        return std::int32_t(value);
    }

    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    // Empty text, blanks only or a lone sign all fail here.
    if (i == n)
        return std::nullopt;
    // Wide enough that a digit more cannot overflow before the range test below.
    std::int64_t value = 0;
    for (; i < n; ++i) {
        const char16_t u = s[i].unicode();
        if (u < '0' || u > '9')
            return std::nullopt;
        value = value * 10 + (u - '0');
        // A minus sign allows one more, so "-2147483648" gives 2147483648 here and then fits once
        // negated, while "2147483648" fails.
        if (value > std::int64_t(INT32_MAX) + (negative ? 1 : 0))
            return std::nullopt;
    }
    return std::int32_t(negative ? -value : value);
}

} // namespace

std::int32_t StrToInt(const QString& text)
{
    if (const auto value = parse(text))
        return *value;
    // The message quotes the text as given, leading blanks included.
    throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

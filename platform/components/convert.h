// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// convert.h: conversions between integers and decimal text.
#pragma once

#include <QString>
#include <cstdint>

// Leading blanks, then an optional sign and decimal digits, or a hexadecimal number after "$",
// "x" or "0x"; nothing may follow. Throws Exception("'<text>' is not a valid integer value").
std::int32_t StrToInt(const QString& text);

inline QString IntToStr(std::int32_t value)
{
    return QString::number(value);
}

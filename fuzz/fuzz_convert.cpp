// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// fuzz_convert.cpp: the text-to-integer conversion on any text: it returns or throws, and a
// value it returns prints back to an equivalent text.
#include "platform/components/convert.h"
#include "platform/components/exception.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const std::int32_t value = StrToInt(text);
        if (StrToInt(IntToStr(value)) != value)
            std::abort();
    } catch (const Exception& e) {
        if (!e.message().endsWith(QStringLiteral(" is not a valid integer value")))
            std::abort();
    }
    return 0;
}

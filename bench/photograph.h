// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// photograph.h: the large plate picture the start-up benchmarks load.
#pragma once

#include "support.h"

#include <QByteArray>
#include <QSize>

#include <algorithm>
#include <cmath>

namespace bench {

// A 6000 x 4000 picture with the fine grain of a photograph, about 4 MB as a JPEG.
inline QByteArray photograph(bool progressive)
{
    unsigned noise = 12345;
    return support::writeJpeg(
        QSize(6000, 4000),
        [&](int y, unsigned char* rgb) {
            for (int x = 0; x < 6000; ++x) {
                noise = noise * 1103515245u + 12345u;
                const int grain = int((noise >> 16) % 24);
                const int wave = int(60 * std::sin(x * 0.004 + 2 * std::sin(y * 0.003)));
                rgb[3 * x] = static_cast<unsigned char>(std::clamp(150 + wave + grain, 0, 255));
                rgb[3 * x + 1] =
                    static_cast<unsigned char>(std::clamp(100 + wave / 2 + grain, 0, 255));
                rgb[3 * x + 2] = static_cast<unsigned char>(std::clamp(60 + grain, 0, 255));
            }
        },
        {.quality = 80, .progressive = progressive});
}

} // namespace bench

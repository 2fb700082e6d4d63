// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// benchmain.h: every benchmark program starts the application as the program does, on the
// offscreen platform unless told otherwise, in a working directory of its own that holds the
// shipped plate picture.
#pragma once

#include "game/program.h"
#include "platform/components/application.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

inline int runBenchmarks(int argc, char* argv[], const std::function<void()>& before = {},
                         const std::function<void()>& after = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    InitializeProgram();

    QTemporaryDir dir;
    if (!dir.isValid() || !QFile::copy(QStringLiteral(ZARN_SOURCE_DIR "/resources/Zarn.jpg"),
                                       dir.filePath(QStringLiteral("Zarn.jpg"))))
        qFatal("cannot prepare the working directory");
    QDir::setCurrent(dir.path());
    if (before)
        before();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (after)
        after();
    return 0;
}

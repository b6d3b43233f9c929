// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The real main window offscreen on the benchmarks' simulated bus, with the
// single-device group window brought online on one device, as an operator
// would: the figures of the window benchmarks start from here.

#include "BenchBus.h"
#include "ScriptedPrompts.h"
#include "groups/GroupWindow.h"
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QSettings>
#include <QSpinBox>
#include <cstdio>
#include <memory>

namespace sorvane::bench
{

struct BenchWindow {
    std::unique_ptr<MainWindow> window;
    GroupWindow* group = nullptr;

    // False, with the reason on stderr, when the device did not come online.
    bool start(const BenchBus& bus, int deviceId)
    {
        const QString settingsPath = bus.path() + QStringLiteral(".ini");
        {
            QSettings settings(settingsPath, QSettings::IniFormat);
            settings.setValue("PORTS/COM5", bus.path());
            settings.setValue("PATH/RS232", 5);
        }
        MainWindowServices services;
        services.settings = std::make_unique<QSettings>(settingsPath, QSettings::IniFormat);
        services.lineFactory = [] { return std::make_unique<PortLine>(); };
        auto prompts = std::make_unique<test::ScriptedPrompts>();
        const test::ScriptedPrompts& asked = *prompts;
        services.prompts = std::move(prompts);
        window = std::make_unique<MainWindow>(std::move(services));
        window->resize(1024, 768);
        window->show();

        group = window->createGroupWindow(SingleDeviceGroup, QStringLiteral("Group 10"));
        group->findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->setValue(deviceId);
        const auto online = [this] {
            return window->state().groups.slot(SingleDeviceGroup).windowOnline == FlagOn;
        };
        // A busy machine can miss the connect replies' window; an operator clicks again.
        for (int attempt = 0; attempt < 3 && !online(); ++attempt)
            group->findChild<QAbstractButton*>(QStringLiteral("SpeedButton3"))->click();
        if (!online()) {
            std::fprintf(stderr, "device %d did not come online%s%s\n", deviceId,
                         asked.asked.isEmpty() ? "" : ": ", qPrintable(asked.asked.value(0).text));
            return false;
        }
        return true;
    }
};

} // namespace sorvane::bench

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The language flag and the translators behind it. Relabel installs the
// Chinese translators for flag 100 and removes them for 0; every window
// retranslates itself on the LanguageChange event that follows. Other flag
// values leave the labels as they are.

#include <QObject>
#include <QTranslator>

class QSettings;

namespace sorvane
{

inline constexpr int English = 0;
inline constexpr int Chinese = 100;

class Language : public QObject
{
    Q_OBJECT
public:
    Language(int& flag, QSettings& settings, QObject* parent = nullptr);
    ~Language() override;

    int flag() const { return flag_; }

    // Reads the stored flag (a missing value keeps the current one) and relabels.
    void load();
    // File > English / File > Chinese: store, set, relabel.
    void choose(int flag);
    void Relabel();

    // The program's Chinese texts, loaded whatever the flag: the status texts
    // turn Chinese for any non-zero flag.
    const QTranslator& chinese() const { return appChinese_; }

signals:
    void relabelled();

private:
    void setInstalled(bool chinese);

    int& flag_;
    QSettings& settings_;
    QTranslator appChinese_;
    QTranslator qtChinese_;
    bool installed_ = false;
};

} // namespace sorvane

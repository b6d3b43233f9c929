// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Language.h"

#include "shell/Settings.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>

namespace sorvane
{

namespace
{
QFont InterfaceFont(int flag)
{
    QFont font = QApplication::font();
    if (flag == Chinese)
        // Off Windows the Chinese glyphs come from WenQuanYi; DejaVu goes
        // first there for Latin text and symbols such as the degree sign.
        font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                          QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    else
        font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    return font;
}
} // namespace

Language::Language(int& flag, QSettings& settings, QObject* parent)
    : QObject(parent), flag_(flag), settings_(settings)
{
    (void)appChinese_.load(QStringLiteral(":/i18n/sorvane_zh_CN.qm"));
}

Language::~Language()
{
    setInstalled(false);
}

void Language::load()
{
    flag_ = LoadLanguage(settings_, flag_);
    Relabel();
}

void Language::choose(int flag)
{
    SaveLanguage(settings_, flag);
    flag_ = flag;
    Relabel();
}

void Language::Relabel()
{
    if (flag_ != English && flag_ != Chinese)
        return;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setFont(InterfaceFont(flag_));
    setInstalled(flag_ == Chinese);
    emit relabelled();
}

void Language::setInstalled(bool chinese)
{
    if (chinese == installed_)
        return;
    installed_ = chinese;
    if (chinese) {
        // Qt's own texts are a large file: read the first time they are needed.
        if (qtChinese_.isEmpty())
            (void)qtChinese_.load(QStringLiteral("qtbase_zh_CN"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        QCoreApplication::installTranslator(&qtChinese_);
        QCoreApplication::installTranslator(&appChinese_);
    } else {
        QCoreApplication::removeTranslator(&appChinese_);
        QCoreApplication::removeTranslator(&qtChinese_);
    }
}

} // namespace sorvane

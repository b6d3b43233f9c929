// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Told when a channel's settings in the parameter set were changed by someone
// other than the window showing them (a remote page), so that an open editor
// window of that channel shows them anew. Nothing is sent because of it.

#include <QObject>

namespace sorvane
{

class ParameterNotice : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void tell(int group, int channel) { emit changed(group, channel); }

signals:
    void changed(int group, int channel);
};

} // namespace sorvane

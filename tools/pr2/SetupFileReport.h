// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every field of a setup file in engineering units, as the program loads it.

#include "model/ProgramImage.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

namespace sorvane
{

struct ReportField {
    QString key;    // dotted path, e.g. "High.peq3.gain_db"
    QVariant value; // number, bool or string
};

QList<ReportField> DescribeSetup(const ProgramImage& image);

// The value as the text dump shows it: the name quoted and escaped as in JSON,
// so that no byte of it can break the one-field-per-line output.
QString FormatValue(const ReportField& field);

// "key: value" text of one field.
QString FormatField(const ReportField& field);

// The fields nested by their dotted keys.
QJsonObject FieldsToJson(const QList<ReportField>& fields);

// Fields of b whose values differ from a, as pairs (a's, b's).
QList<QPair<ReportField, ReportField>> DiffSetups(const QList<ReportField>& a,
                                                  const QList<ReportField>& b);

} // namespace sorvane

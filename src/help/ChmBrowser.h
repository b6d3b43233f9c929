// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTextBrowser>

namespace sorvane
{

class ChmArchive;

// A text browser whose pages, images and stylesheets come from a help archive. Pages live at
// "chm:/<object path>" URLs, so relative links resolve inside the archive. Links that leave the
// archive (http:, mailto:, ...) are not followed; a page the archive lacks shows a short
// "topic not found" page instead.
class ChmBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit ChmBrowser(QWidget* parent = nullptr);

    // The archive is not owned and must outlive its use here; nullptr shows nothing. Call again
    // after the archive has been reopened, so that the next topic is read afresh.
    void setArchive(const ChmArchive* archive);

    // The URL of a topic ("/gain.htm#part").
    static QUrl topicUrl(const QString& topic);

    // Shows a topic of the archive.
    void showTopic(const QString& topic);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    void followLink(const QUrl& link);
    QString objectPathOf(const QUrl& url) const;
    QString notFoundPage(const QString& topic) const;

    const ChmArchive* archive_ = nullptr;
    bool reloadPending_ = false; // the shown page came from an archive since reopened
};

} // namespace sorvane

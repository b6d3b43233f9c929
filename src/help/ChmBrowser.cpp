// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/ChmBrowser.h"

#include "help/ChmArchive.h"
#include "help/ChmText.h"
#include "help/ChmTopicPath.h"

#include <QTextDocument>

namespace sorvane
{
namespace
{

const QString kScheme = QStringLiteral("chm");

} // namespace

ChmBrowser::ChmBrowser(QWidget* parent) : QTextBrowser(parent)
{
    // Links are followed here, so that none leaves the archive.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &ChmBrowser::followLink);
}

void ChmBrowser::setArchive(const ChmArchive* archive)
{
    archive_ = archive;
    reloadPending_ = true;
}

QUrl ChmBrowser::topicUrl(const QString& topic)
{
    QUrl url;
    url.setScheme(kScheme);
    url.setPath(chm::topicObject(topic), QUrl::DecodedMode);
    const qsizetype hash = topic.indexOf(u'#');
    if (hash >= 0)
        url.setFragment(topic.mid(hash + 1), QUrl::DecodedMode);
    return url;
}

void ChmBrowser::showTopic(const QString& topic)
{
    const QUrl url = topicUrl(topic);
    // The browser does not load the page it already shows, which may have changed on disk.
    const bool samePage =
        url.adjusted(QUrl::RemoveFragment) == source().adjusted(QUrl::RemoveFragment);
    // The reload goes first: it shows the page at the anchor shown before,
    // and the new topic's own anchor (or the top) must win.
    if (samePage && reloadPending_)
        reload();
    setSource(url, QTextDocument::HtmlResource);
    reloadPending_ = false;
}

QVariant ChmBrowser::loadResource(int type, const QUrl& name)
{
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    const QString path = objectPathOf(url);
    // Pages are asked for as HTML, or as unknown when a link is followed.
    const bool page = type == QTextDocument::HtmlResource || type == QTextDocument::UnknownResource;

    const auto bytes = archive_ && !path.isEmpty() ? archive_->read(path) : std::nullopt;
    if (!bytes)
        return page ? QVariant(notFoundPage(path)) : QVariant();
    if (page || type == QTextDocument::StyleSheetResource)
        return chm::decodeText(*bytes, archive_->textEncoding());
    return *bytes;
}

void ChmBrowser::followLink(const QUrl& link)
{
    if (link.scheme() == kScheme) {
        setSource(link, QTextDocument::HtmlResource);
        return;
    }
    // "ms-its:help.chm::/page.htm" and the like point into the archive; other schemes leave it.
    const QString topic =
        chm::resolveTopicLink(QUrl::fromPercentEncoding(link.toEncoded()), objectPathOf(source()));
    if (!topic.isEmpty())
        showTopic(topic);
}

QString ChmBrowser::objectPathOf(const QUrl& url) const
{
    if (url.scheme() == kScheme)
        return url.path(QUrl::FullyDecoded);
    const QString topic = chm::resolveTopicLink(QUrl::fromPercentEncoding(url.toEncoded()));
    return chm::topicObject(topic);
}

QString ChmBrowser::notFoundPage(const QString& topic) const
{
    const QString heading = tr("Topic not found");
    const QString detail = topic.isEmpty() ? tr("The help file has no page to show.")
                                           : tr("The help file has no page \"%1\".").arg(topic);
    return QStringLiteral(
               "<html><head><title>%1</title></head><body><h2>%1</h2><p>%2</p></body></html>")
        .arg(heading.toHtmlEscaped(), detail.toHtmlEscaped());
}

} // namespace sorvane

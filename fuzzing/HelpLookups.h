// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the help viewer asks of an open archive: the default topic, each
// editor's keyword and page, and every page's text. Whatever the archive holds,
// a topic found is an object path in it.

#include "FuzzCheck.h"
#include "help/ChmArchive.h"
#include "help/ChmText.h"
#include "help/ChmTopicPath.h"

#include <array>

namespace sorvane::fuzz
{

// The pages and index keywords the editors open.
inline constexpr std::array<std::pair<const char*, const char*>, 6> EditorTopics = {{
    {"gain.htm", "Gain"},
    {"xover.htm", "xover"},
    {"peq.htm", "peq"},
    {"delay.htm", "delay"},
    {"limit.htm", "limit"},
    {"Norvik27 2 WAY.htm", "group"},
}};

// Reads no more pages than this, so a large archive costs no more than a small one.
inline constexpr int MaxPagesRead = 64;

inline void ShowPage(const ChmArchive& archive, const QString& topic)
{
    const QString object = chm::topicObject(topic);
    if (object.isEmpty())
        return;
    if (const auto bytes = archive.read(object))
        (void)chm::decodeText(*bytes, archive.textEncoding());
}

inline void LookUpLikeTheViewer(const ChmArchive& archive)
{
    (void)archive.title();
    const QString home = archive.defaultTopic();
    // A listed page whose own name holds '#' comes back whole: as a topic its '#' would start
    // a fragment.
    FUZZ_CHECK(home.isEmpty() || !archive.findObject(chm::topicObject(home)).isEmpty() ||
               archive.objectPaths().contains(home));
    ShowPage(archive, home);

    for (const auto& [page, keyword] : EditorTopics) {
        const auto path = chm::parseTopicPath(QStringLiteral("/opt/sorvane/sorvane.chm::/") +
                                              QString::fromLatin1(page));
        FUZZ_CHECK(path.has_value());
        QString topic = archive.topicForKeyword(QString::fromLatin1(keyword));
        if (topic.isEmpty() && !archive.findObject(chm::topicObject(path->topic)).isEmpty())
            topic = path->topic;
        ShowPage(archive, topic.isEmpty() ? home : topic);
    }

    int pagesRead = 0;
    for (const QString& object : archive.objectPaths()) {
        if (!chm::isPage(object))
            continue;
        if (++pagesRead > MaxPagesRead)
            break;
        FUZZ_CHECK(archive.findObject(object) == object);
        ShowPage(archive, object);
    }
}

} // namespace sorvane::fuzz

// SPDX-License-Identifier: GPL-3.0-or-later
// Any text as a table of contents or keyword index, and the links its entries
// name resolved as the help reader resolves them: each link stays inside the
// archive as an absolute object path.

#include "FuzzCheck.h"
#include "help/ChmSitemap.h"
#include "help/ChmText.h"
#include "help/ChmTopicPath.h"

using namespace sorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = chm::decodeText(bytes, QByteArrayLiteral("GB18030"));
    for (const auto& entry : chm::parseSitemap(text)) {
        const QString topic = chm::resolveTopicLink(entry.local, QStringLiteral("/toc/index.hhk"));
        if (topic.isEmpty())
            continue;
        FUZZ_CHECK(topic.startsWith(u'/'));
        FUZZ_CHECK(!chm::topicObject(topic).contains(QLatin1String("/../")));
        (void)chm::isPage(chm::topicObject(topic));
    }
    return 0;
}

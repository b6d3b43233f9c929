// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/NetworkAddress.h"

#include <QUrl>

namespace sorvane
{

namespace
{
// Both schemes are matched without regard to case, both here and when parsing.
const QLatin1String RawScheme("tcp");
const QLatin1String Rfc2217Scheme("rfc2217");
} // namespace

QString NetworkAddress::text() const
{
    QUrl url;
    url.setScheme(mode == Mode::Raw ? RawScheme : Rfc2217Scheme);
    url.setHost(host);
    url.setPort(port);
    return url.toString();
}

bool LooksLikeNetworkAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.startsWith(RawScheme + QLatin1String("://"), Qt::CaseInsensitive) ||
           trimmed.startsWith(Rfc2217Scheme + QLatin1String("://"), Qt::CaseInsensitive);
}

std::optional<NetworkAddress> ParseNetworkAddress(const QString& text)
{
    if (!LooksLikeNetworkAddress(text))
        return std::nullopt;
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.port() < 1 || !url.userInfo().isEmpty() ||
        !(url.path().isEmpty() || url.path() == QLatin1String("/")) || url.hasQuery() ||
        url.hasFragment())
        return std::nullopt;
    NetworkAddress address;
    // The scheme is known to be one of the two here, so anything that is not the raw one is
    // Rfc2217.
    address.mode = url.scheme().compare(RawScheme, Qt::CaseInsensitive) == 0
                       ? NetworkAddress::Mode::Raw
                       : NetworkAddress::Mode::Rfc2217;
    address.host = url.host();
    address.port = static_cast<quint16>(url.port());
    return address;
}

} // namespace sorvane

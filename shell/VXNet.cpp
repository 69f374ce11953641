// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/VXNet.h"

#include <QDesktopServices>
#include <vector>

#include "archive/vxk_loaders.h"
#include "archive/vxk_system.h"
#include "common/cp1250.h"
#include "common/report.h"

namespace shell {

// Keeps the web addresses and opens the web page with the system's program for it.
// VXNet_ModuleStart sets the built-in addresses and registers ReadWebLinkList, which can later
// overwrite them from the list in the archive. OpenWebPage takes WebAddress as it stands at the
// call, passes it through CheckedWebAddress and gives only a valid result to the replaceable
// opener.
std::string EmailAddress = kBuiltInEmailAddress;
std::string WebAddress2 = kBuiltInWebAddress2;
std::string WebAddress = kBuiltInWebAddress;

namespace {

bool DesktopOpener(const QUrl& url) { return QDesktopServices::openUrl(url); }

WebPageOpener& Opener() {
    static WebPageOpener opener = DesktopOpener;
    return opener;
}

}  // namespace

void VXNet_ModuleStart() {
    EmailAddress = kBuiltInEmailAddress;
    WebAddress2 = kBuiltInWebAddress2;
    WebAddress = kBuiltInWebAddress;
    VXK_SetWebLinkListReader(ReadWebLinkList);
}

void ReadWebLinkList() {
    if (VXK_GetSystemArchiveNumber() < 0) return;
    std::vector<std::string> list;
    if (!VXK_LoadString(kWebLinkListMember, list)) return;
    if (list.size() > 2) WebAddress = vx::Cp1250ToUtf8(list[2]);
    if (list.size() > 1) WebAddress2 = vx::Cp1250ToUtf8(list[1]);
    if (list.size() > 0) EmailAddress = vx::Cp1250ToUtf8(list[0]);
}

WebPageOpener SetWebPageOpener(WebPageOpener opener) {
    WebPageOpener previous = std::move(Opener());
    // The move above leaves Opener() in an unspecified state, so it must be assigned in both
    // cases; calling an empty std::function would throw.
    Opener() = opener ? std::move(opener) : WebPageOpener(DesktopOpener);
    return previous;
}

QUrl CheckedWebAddress(const std::string& address) {
    const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())).trimmed(),
                   QUrl::StrictMode);
    if (!url.isValid()) return {};
    const QString scheme = url.scheme().toLower();
    // The scheme decides which part must be filled: a host here, a path for mailto, whose URL has
    // no host. Other schemes, such as file, end in the invalid URL below.
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return url;
    if (scheme == QLatin1String("mailto") && !url.path().isEmpty()) return url;
    return {};
}

bool OpenWebPage() {
    const QUrl url = CheckedWebAddress(WebAddress);
    if (!url.isValid()) {
        VX_Message(vx::kMessageError, "OpenWebPage: Adresa \"" + WebAddress + "\" není webová adresa");
    } else if (!Opener()(url)) {
        VX_Message(vx::kMessageError, "OpenWebPage: Nepodařilo se otevřít adresu \"" + WebAddress + "\"");
    }
    return true;
}

void ZantoSoftwarenastiWWW1Click() { OpenWebPage(); }

}  // namespace shell

// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The web link: the maker's addresses, built in and replaced from the list
// in the shared system archive, and the command that opens the web page.

#include <QUrl>
#include <functional>
#include <string>

namespace shell {

inline constexpr const char* kBuiltInEmailAddress = "zanto@example.org";
inline constexpr const char* kBuiltInWebAddress2 = "https://www.example.org/";
inline constexpr const char* kBuiltInWebAddress = "https://www.example.org/zanto/";
// One address a line: the e-mail address, the second web address, the web page.
inline constexpr const char* kWebLinkListMember = "ZANTO\\LIBDATA\\VXNET\\VXURL.TXT";

// The three addresses (UTF-8); only WebAddress is used.
extern std::string EmailAddress;
extern std::string WebAddress2;
extern std::string WebAddress;

// Module start: the built-in addresses, and ReadWebLinkList as the reader
// that runs once the shared system archive has been opened.
void VXNet_ModuleStart();

// Takes the addresses from the list in the shared system archive when that
// archive is open. Lines the list lacks keep their present value.
void ReadWebLinkList();

// Hands a checked address to the system. Tests replace it.
using WebPageOpener = std::function<bool(const QUrl&)>;
// Installs opener (an empty one restores the desktop's) and returns the previous one.
WebPageOpener SetWebPageOpener(WebPageOpener opener);

// address as a URL that may be handed to the system: an http or https
// address with a host, or a mailto address. Invalid otherwise.
QUrl CheckedWebAddress(const std::string& address);

// Opens WebAddress with the system's program for it; an address that is
// not a web or mail address is reported instead. Always true.
bool OpenWebPage();

// Menu "Zanto Software na síti WWW" (F10).
void ZantoSoftwarenastiWWW1Click();

}  // namespace shell

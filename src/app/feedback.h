#pragma once
// The feedback mail: a "mailto" link with a subject and a body that leaves
// room for the message above a short signature of version, system and
// machine. Built with QUrl and QUrlQuery and opened by the desktop's mail
// handler, never through a shell.

#include <QUrl>

#include <string>

namespace mossbit {

class Host;

// The system's version text with every "Version " taken out.
std::string cleanedOsVersion(std::string os);

// `version` as in "2.3 (41)"; `osVersion` and `model` as the host gives them.
QUrl feedbackUrl(const std::string& address, const std::string& version, const std::string& osVersion,
                 const std::string& model);

// The link for this program on `host` (none: unknown system and model).
QUrl feedbackUrl(Host* host);

}  // namespace mossbit

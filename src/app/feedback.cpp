/*
 * Builds the mailto link for a feedback mail from the address, the program's version and what the
 * host says of the system. The Host overload gathers the values and the other assembles the link,
 * cleaning the system text on the way.
 */
#include "app/feedback.h"

#include <QUrlQuery>

#include "app/product.h"
#include "app/updates.h"
#include "platform/host.h"

namespace mossbit {

std::string cleanedOsVersion(std::string os) {
  static const std::string word = "Version ";
  // The search resumes where the word was cut out, so repeats in a row go too: "Version Version 5"
  // becomes "5".
  for (auto at = os.find(word); at != std::string::npos; at = os.find(word, at)) os.erase(at, word.size());
  return os;
}

namespace {

// The system and model come from outside: encode them fully, so that no '%',
// '&', '=' or '+' in them can change the link's meaning.
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

}  // namespace

QUrl feedbackUrl(const std::string& address, const std::string& version, const std::string& osVersion,
                 const std::string& model) {
  const QString v = QString::fromStdString(version);
  const QString subject = QStringLiteral("Mossbit %1 feedback").arg(v);
  // One arg call fills all three places, so a "%1" inside the system or model text stays as it is.
  const QString body = QStringLiteral("\n\n\n\u2014\nMossbit %1\n%2\n%3")
                           .arg(v, QString::fromStdString(cleanedOsVersion(osVersion)),
                                QString::fromStdString(model));
  QUrlQuery query;
  // Values are encoded before they are added, because QUrlQuery would take a bare '&' as a
  // separator.
  query.addQueryItem(QStringLiteral("subject"), encoded(subject));
  query.addQueryItem(QStringLiteral("body"), encoded(body));
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(QString::fromStdString(address));
  url.setQuery(query);
  return url;
}

QUrl feedbackUrl(Host* host) {
  // Without a host the last two signature lines are empty, but the link is still built.
  return feedbackUrl(kFeedbackAddress, Updates::versionString(mainBundleVersion()),
                     host != nullptr ? host->osVersion() : std::string(),
                     host != nullptr ? host->hardwareModel() : std::string());
}

}  // namespace mossbit

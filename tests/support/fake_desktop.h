#pragma once
// Stand-ins for the desktop's D-Bus services (the portal's settings, notifications and the file
// manager) on a private bus, recording every call they get.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariant>
#include <vector>

namespace vornacle::gui::test {

struct FakeDesktop : QDBusVirtualObject {
  std::vector<QDBusMessage> calls;
  unsigned colour_scheme = 1;  // what the portal reports: 1 dark, 2 light, 0 no preference

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    calls.push_back(message);
    QVariantList reply;
    if (message.member() == "Read") {
      // The portal answers a variant that holds a variant.
      reply << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(colour_scheme)))));
    } else if (message.member() == "Notify") {
      reply << QVariant(uint{7});
    }
    connection.send(message.createReply(reply));
    return true;
  }
};

// The private bus's fake services; set up by the test main.
FakeDesktop& fake_desktop();
QDBusConnection& fake_connection();

}  // namespace vornacle::gui::test

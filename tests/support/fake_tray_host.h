#pragma once
// A stand-in status-notifier host (org.kde.StatusNotifierWatcher) on the private bus, served from a
// thread and a connection of its own: Qt asks for a tray host with blocking calls from the UI thread,
// so the answers cannot come from that thread's event loop. Records the items that register, or (a
// host that hangs) never answers at all.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>

namespace vornacle::gui::test {

class FakeTrayHost {
 public:
  // Starts serving on the bus at `address`; `running()` says whether the name was taken. A host that
  // does not `answer` holds the name and lets every call wait in vain, as a hung tray host does.
  enum class Answers : bool { No, Yes };
  explicit FakeTrayHost(QString address, Answers answers = Answers::Yes)
      : answers_(answers == Answers::Yes), thread_(*this, std::move(address)) {
    thread_.start();
    started_.acquire();
  }
  ~FakeTrayHost() {
    thread_.quit();
    thread_.wait();
  }
  FakeTrayHost(const FakeTrayHost&) = delete;
  FakeTrayHost& operator=(const FakeTrayHost&) = delete;

  [[nodiscard]] bool running() const { return running_; }
  // The services that called RegisterStatusNotifierItem, in call order.
  [[nodiscard]] QStringList items() const {
    QMutexLocker lock(&mutex_);
    return items_;
  }

 private:
  struct Watcher : QDBusVirtualObject {
    FakeTrayHost* host = nullptr;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
      if (!host->answers_) return true;
      QVariantList reply;
      const QString& member = message.member();
      if (member == QLatin1String("Introspect")) {
        reply << QString::fromLatin1(INTROSPECTION);
      } else if (member == QLatin1String("Get")) {
        const QString property = message.arguments().value(1).toString();
        if (property == QLatin1String("IsStatusNotifierHostRegistered")) {
          reply << QVariant::fromValue(QDBusVariant(true));
        } else if (property == QLatin1String("ProtocolVersion")) {
          reply << QVariant::fromValue(QDBusVariant(0));
        } else if (property == QLatin1String("RegisteredStatusNotifierItems")) {
          reply << QVariant::fromValue(QDBusVariant(host->items()));
        } else {
          connection.send(message.createErrorReply(
              QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), property));
          return true;
        }
      } else if (member == QLatin1String("RegisterStatusNotifierItem")) {
        const QString service = message.arguments().value(0).toString();
        {
          QMutexLocker lock(&host->mutex_);
          host->items_ << service;
        }
        connection.send(QDBusMessage::createSignal(QStringLiteral("/StatusNotifierWatcher"),
                                                   QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                   QStringLiteral("StatusNotifierItemRegistered"))
                        << service);
      } else if (member != QLatin1String("RegisterStatusNotifierHost")) {
        connection.send(
            message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member));
        return true;
      }
      connection.send(message.createReply(reply));
      return true;
    }
    static constexpr const char* INTROSPECTION = R"(<!DOCTYPE node PUBLIC
 "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
 <interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
 </interface>
</node>)";
  };

  // The connection and the watcher belong to the thread, which answers on its own event loop.
  struct Thread : QThread {
    Thread(FakeTrayHost& host, QString address) : host_(host), address_(std::move(address)) {}
    void run() override {
      const QString name = QStringLiteral("fake-tray-host");
      {
        QDBusConnection connection = QDBusConnection::connectToBus(address_, name);
        Watcher watcher;
        watcher.host = &host_;
        host_.running_ =
            connection.isConnected() &&
            connection.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher) &&
            connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        host_.started_.release();
        exec();
        connection.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
      }
      QDBusConnection::disconnectFromBus(name);
    }
    FakeTrayHost& host_;
    QString address_;
  };

  mutable QMutex mutex_;
  QStringList items_;
  bool answers_ = true;
  bool running_ = false;
  QSemaphore started_;
  Thread thread_;
};

}  // namespace vornacle::gui::test

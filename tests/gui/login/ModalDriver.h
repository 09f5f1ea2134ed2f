// Drives modal dialogs from inside their event loops with real clicks and keys.
//
// Each step waits until a modal widget of the wanted type is active and visible (and the active
// modal widget has changed since the previous step acted), then acts on it from a fresh timer,
// so that a step may open further modal loops. After the time limit every modal widget is
// rejected, so a test whose dialogs do not go as expected fails instead of hanging.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <deque>
#include <functional>

class ModalDriver : public QObject {
public:
    explicit ModalDriver(std::chrono::milliseconds limit = std::chrono::seconds(60));

    // Adds a step acting on the next active modal widget of type W.
    template <class W>
    ModalDriver& then(std::function<void(W*)> act) {
        m_steps.push_back({[](QWidget* w) { return qobject_cast<W*>(w) != nullptr; },
                           [act = std::move(act)](QWidget* w) { act(qobject_cast<W*>(w)); },
                           QString::fromLatin1(W::staticMetaObject.className())});
        return *this;
    }

    // True when every step ran and the limit was not reached.
    bool done() const { return !m_timedOut && m_steps.empty(); }
    // What went wrong, for the test's failure message.
    QString report() const;

private:
    void poll();
    void giveUp();
    void unwind(QWidget* active);

    struct Step {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> act;
        QString expected;
    };
    std::deque<Step> m_steps;
    QTimer m_poll;
    QTimer m_limit;
    QPointer<QWidget> m_lastSeen;
    bool m_changed = true;
    bool m_timedOut = false;
    int m_stepsRun = 0;
    QString m_activeAtTimeout;
    QElapsedTimer m_sinceTimeout;
};

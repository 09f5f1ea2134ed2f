/*
 * Runs test steps against whatever modal widget is active. A 5 ms repeating timer polls
 * QApplication::activeModalWidget, and a single-shot timer set to the limit calls giveUp. poll
 * runs the front step only when the active modal widget has changed since the last step and
 * matches that step's type. It then defers the action through a zero-delay single shot, so the
 * action runs from the event loop and may open nested modal loops. After giveUp, each poll calls
 * unwind instead, and report turns the state into a failure message.
 */
#include "ModalDriver.h"

#include <QDialog>

ModalDriver::ModalDriver(std::chrono::milliseconds limit) {
    m_poll.setInterval(std::chrono::milliseconds(5));
    connect(&m_poll, &QTimer::timeout, this, &ModalDriver::poll);
    m_poll.start();
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &ModalDriver::giveUp);
    m_limit.start(limit);
}

void ModalDriver::poll() {
    QWidget* active = QApplication::activeModalWidget();
    // m_lastSeen is a QPointer, so a destroyed widget reads as null, and a new widget at the same
    // address still differs from null.
    if (active != m_lastSeen) {
        m_lastSeen = active;
        m_changed = true;
    }
    if (m_timedOut) {
        unwind(active);
        return;
    }
    if (!active || !active->isVisible()) return;
    if (m_steps.empty() || !m_changed || !m_steps.front().matches(active)) return;

    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    m_changed = false;
    ++m_stepsRun;
    // If the widget is destroyed before the zero-delay timer fires, the guarded pointer is null
    // and the action is skipped.
    QPointer<QWidget> target(active);
    QTimer::singleShot(0, this, [target, act = std::move(step.act)] {
        if (target) act(target);
    });
}

void ModalDriver::unwind(QWidget* active) {
    // End the innermost modal loop first; with none showing, end any modal dialog, hidden ones
    // included. Should even that not give the test control back, stop the test loudly.
    if (active) {
        if (auto* dialog = qobject_cast<QDialog*>(active))
            dialog->done(QDialog::Rejected);
        else
            active->close();
    } else {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isModal())
                dialog->done(QDialog::Rejected);
    }
    // m_sinceTimeout starts in giveUp, so after 15 seconds of unwinding without getting control
    // back the process aborts instead of hanging.
    if (m_sinceTimeout.elapsed() > 15000)
        qFatal("ModalDriver: the dialogs could not be ended: %s", qPrintable(report()));
}

void ModalDriver::giveUp() {
    m_sinceTimeout.start();
    m_timedOut = true;
    QWidget* active = QApplication::activeModalWidget();
    m_activeAtTimeout = active ? QString::fromLatin1(active->metaObject()->className()) + " \"" +
                                     active->windowTitle() + "\""
                               : QStringLiteral("none");
}

QString ModalDriver::report() const {
    if (m_timedOut && !m_steps.empty())
        return QStringLiteral("timed out waiting for step %1 (a %2); active modal widget: %3")
            .arg(m_stepsRun + 1)
            .arg(m_steps.front().expected, m_activeAtTimeout);
    if (m_timedOut)
        return QStringLiteral("timed out after all steps ran; active modal widget: %1")
            .arg(m_activeAtTimeout);
    if (!m_steps.empty())
        return QStringLiteral("%1 step(s) never ran; next: a %2")
            .arg(m_steps.size())
            .arg(m_steps.front().expected);
    return QStringLiteral("ok");
}

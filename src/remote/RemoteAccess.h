// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Who may use the web remote: the access code shown in the program, the
// session tokens a page gets for it, and the slow-down and lockout of
// addresses that keep guessing. Time comes from a clock the owner gives, so
// the lockout can be followed without waiting for it.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

namespace sorvane
{

class RemoteAccess : public QObject
{
    Q_OBJECT
public:
    // Milliseconds from any fixed start; never goes back.
    using Clock = std::function<qint64()>;

    static constexpr int WrongTriesBeforeLockout = 5;
    static constexpr qint64 LockoutMs = 5 * 60 * 1000;
    static constexpr int DefaultWrongCodeDelayMs = 1000;
    static constexpr int CodeSymbols = 10; // 50 bits

    explicit RemoteAccess(Clock clock = {}, QObject* parent = nullptr);

    // The code as shown: "ABCDE-FGHJK".
    QString code() const;
    // The code without its dashes, for the address a phone opens.
    QString compactCode() const;
    // A fresh random code; every session ends.
    void newCode();
    // A code chosen by the user (at least 8 symbols of the same alphabet,
    // 40 bits); every session ends. False, and nothing changed, otherwise.
    bool setCode(const QString& code);
    // Whether the typed text is the code: case, dashes and spaces do not
    // matter, nor O for 0 and I or L for 1.
    bool matches(const QString& typed) const;

    enum class LoginResult { Accepted, WrongCode, Locked };
    struct Login {
        LoginResult result = LoginResult::WrongCode;
        QString token;              // when accepted: 32 hex digits, 128 bits
        int delayMs = 0;            // when wrong: how long to hold the answer back
        int retryAfterSeconds = 0;  // when locked
    };
    // One try from `client` (its network address). Every wrong try counts at
    // once, however late its answer goes out, so parallel guesses gain nothing.
    Login logIn(const QString& client, const QString& typed);

    bool holdsSession(const QString& token) const;
    void endAllSessions();

    void setWrongCodeDelay(int ms) { wrongCodeDelayMs_ = ms; }
    int wrongCodeDelay() const { return wrongCodeDelayMs_; }

signals:
    void codeChanged();
    // Every token was forgotten: pages holding one must be let go.
    void sessionsEnded();

private:
    struct Tries {
        int wrong = 0;
        qint64 lastWrongMs = 0;
        qint64 lockedUntilMs = 0;
    };
    void forgetStaleTries(qint64 now);

    Clock clock_;
    QString code_; // normalised: the alphabet's symbols only
    QSet<QString> tokens_;
    QHash<QString, Tries> tries_;
    int wrongCodeDelayMs_ = DefaultWrongCodeDelayMs;
};

} // namespace sorvane

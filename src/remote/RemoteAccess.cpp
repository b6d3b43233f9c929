// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/RemoteAccess.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <array>
#include <memory>

namespace sorvane
{

namespace
{

// Crockford's base32: no I, L, O or U, so nothing read aloud or off a small
// screen is mistaken.
constexpr char Alphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// Each symbol carries 5 bits, so 8 symbols give 40 bits and the 10 of a fresh code give 50.
constexpr int MinimumSymbols = 8; // 40 bits
constexpr int MaximumSymbols = 32;

// Upper case, no dashes or blanks, the look-alikes read as Crockford reads them.
QString Normalised(const QString& typed)
{
    // "abcde-fghjk" becomes "ABCDEFGHJK", and "o1l" becomes "011". U is kept as typed, so it never
    // matches and setCode refuses it.
    QString out;
    out.reserve(typed.size());
    for (QChar c : typed) {
        if (c == u'-' || c.isSpace())
            continue;
        c = c.toUpper();
        if (c == u'O')
            c = u'0';
        else if (c == u'I' || c == u'L')
            c = u'1';
        out.append(c);
    }
    return out;
}

bool InAlphabet(const QString& symbols)
{
    const QLatin1String alphabet(Alphabet);
    for (QChar c : symbols) {
        if (!alphabet.contains(c))
            return false;
    }
    return true;
}

// Compares without stopping at the first difference, so the answer's timing
// tells nothing about how much of a guess was right.
bool SameSymbols(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    // XOR is zero only where two characters agree, and OR-ing collects any difference over the
    // whole length.
    char16_t difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= char16_t(a.at(i).unicode() ^ b.at(i).unicode());
    return difference == 0;
}

QString RandomToken()
{
    // Four 32-bit words from the system generator make 16 bytes, which give 32 hex digits.
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
    return QString::fromLatin1(bytes.toHex());
}

RemoteAccess::Clock SteadyClock()
{
    // The timer is shared, so every copy of the returned clock reads the same timer, which counts
    // from this call.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

} // namespace

// A default clock is replaced by a steady one, and a code is made at once, so code_ is never empty
// after construction.
RemoteAccess::RemoteAccess(Clock clock, QObject* parent)
    : QObject(parent), clock_(clock ? std::move(clock) : SteadyClock())
{
    newCode();
}

QString RemoteAccess::code() const
{
    QStringList groups;
    // Groups of five from the front: 10 symbols give "ABCDE-FGHJK", and a chosen 12 give
    // "ABCDE-FGHJK-MN".
    for (qsizetype i = 0; i < code_.size(); i += 5)
        groups.append(code_.mid(i, 5));
    return groups.join(u'-');
}

QString RemoteAccess::compactCode() const
{
    return code_;
}

void RemoteAccess::newCode()
{
    quint64 bits = QRandomGenerator::system()->generate64();
    QString symbols;
    for (int i = 0; i < CodeSymbols; ++i) {
        // The low 5 bits pick one of the 32 symbols and are then shifted off, so 10 symbols use 50
        // of the 64 bits.
        symbols.append(QLatin1Char(Alphabet[bits & 31u]));
        bits >>= 5;
    }
    code_ = symbols;
    // Tokens issued for the old code end with it.
    endAllSessions();
    emit codeChanged();
}

bool RemoteAccess::setCode(const QString& code)
{
    const QString symbols = Normalised(code);
    if (symbols.size() < MinimumSymbols || symbols.size() > MaximumSymbols || !InAlphabet(symbols))
        return false;
    code_ = symbols;
    endAllSessions();
    emit codeChanged();
    return true;
}

bool RemoteAccess::matches(const QString& typed) const
{
    // Only the first 128 typed characters are read. That leaves room for the longest code with
    // dashes and blanks, so a huge input costs no more.
    return SameSymbols(Normalised(typed.left(4 * MaximumSymbols)), code_);
}

void RemoteAccess::forgetStaleTries(qint64 now)
{
    for (auto it = tries_.begin(); it != tries_.end();) {
        const Tries& tries = it.value();
        // A lockout is dropped once it has run out, and a count without a lockout is dropped five
        // minutes after its last wrong try. Either way, the address starts again from zero.
        const bool lockOver = tries.lockedUntilMs != 0 && tries.lockedUntilMs <= now;
        const bool longAgo = tries.lockedUntilMs == 0 && now - tries.lastWrongMs >= LockoutMs;
        it = (lockOver || longAgo) ? tries_.erase(it) : std::next(it);
    }
}

RemoteAccess::Login RemoteAccess::logIn(const QString& client, const QString& typed)
{
    const qint64 now = clock_();
    forgetStaleTries(now);

    Login login;
    const auto known = tries_.find(client);
    // Checked before the code, so even the right code is refused while locked. The seconds round
    // up, so 1001 ms left gives 2.
    if (known != tries_.end() && known->lockedUntilMs > now) {
        login.result = LoginResult::Locked;
        login.retryAfterSeconds = int((known->lockedUntilMs - now + 999) / 1000);
        return login;
    }
    if (matches(typed)) {
        // A correct code clears the address's count.
        tries_.remove(client);
        login.result = LoginResult::Accepted;
        login.token = RandomToken();
        tokens_.insert(login.token);
        return login;
    }
    Tries& tries = tries_[client];
    ++tries.wrong;
    tries.lastWrongMs = now;
    // The fifth wrong try locks at once for LockoutMs, answered with 300 seconds.
    if (tries.wrong >= WrongTriesBeforeLockout) {
        tries.lockedUntilMs = now + LockoutMs;
        login.result = LoginResult::Locked;
        login.retryAfterSeconds = int(LockoutMs / 1000);
        return login;
    }
    login.result = LoginResult::WrongCode;
    // The caller holds the answer back by delayMs, but the try has already been counted.
    login.delayMs = wrongCodeDelayMs_;
    return login;
}

bool RemoteAccess::holdsSession(const QString& token) const
{
    return !token.isEmpty() && tokens_.contains(token);
}

void RemoteAccess::endAllSessions()
{
    tokens_.clear();
    emit sessionsEnded();
}

} // namespace sorvane

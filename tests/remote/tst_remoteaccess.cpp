// SPDX-License-Identifier: GPL-3.0-or-later
// The access code, session tokens and the lockout of addresses that keep
// guessing, on a clock the test moves.

#include "remote/RemoteAccess.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace sorvane;

namespace
{

// A code that is certainly not the one held: the held code with its first
// symbol changed.
QString WrongCode(const RemoteAccess& access)
{
    // compactCode() is the held code without its dash (checked in the first test), so index 0 is
    // always a symbol and never the separator.
    QString code = access.compactCode();
    code[0] = code[0] == u'A' ? u'B' : u'A';
    return code;
}

} // namespace

// Every RemoteAccess here reads time from now_ instead of the wall clock, so lockouts and
// forgetting are driven by plain additions to that field.
class TestRemoteAccess : public QObject
{
    Q_OBJECT

    qint64 now_ = 0;
    // The lambda reads now_ at each call, so a "wait" step that adds to now_ takes effect on the
    // next logIn without sleeping; the captured this must outlive the RemoteAccess, which holds
    // here because every access object is a local of a test function.
    RemoteAccess::Clock clock() { return [this] { return now_; }; }

private slots:
    // QtTest calls init before each test function and each data row, so every row starts at the
    // same clock reading whatever earlier rows waited.
    void init() { now_ = 1'000'000; }

    void codeIsTenSymbolsOfCrockfordBase32InTwoGroups()
    {
        RemoteAccess access(clock());
        // The class is 0-9 and A-Z without I, L, O and U, and the pattern demands exactly two
        // groups of five joined by one dash.
        const QRegularExpression shape(QStringLiteral("^[0-9A-HJKMNP-TV-Z]{5}-[0-9A-HJKMNP-TV-Z]{5}$"));
        QSet<QString> seen;
        // Ten symbols of five bits give 50 bits, so twenty codes from newCode() repeating by
        // chance is not expected; the set of 20 catches a fixed or reused code.
        for (int i = 0; i < 20; ++i) {
            QVERIFY2(shape.match(access.code()).hasMatch(), qPrintable(access.code()));
            // The copy is needed because QString::remove changes the string it is called on.
            QCOMPARE(access.compactCode(), QString(access.code()).remove(u'-'));
            seen.insert(access.code());
            access.newCode();
        }
        QCOMPARE(seen.size(), 20);
    }

    void typedCodeMatches_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("as shown") << "0O1IL-ABCDE" << true;
        QTest::newRow("without the dash") << "0O1ILABCDE" << true;
        QTest::newRow("lower case") << "0o1il-abcde" << true;
        // Spaces and dashes are dropped wherever they stand, and case is ignored, before the ten
        // symbols are compared.
        QTest::newRow("spaces and dashes anywhere") << " 0O 1-IL-AB CDE " << true;
        QTest::newRow("look-alikes read as digits") << "00111-ABCDE" << true;
        QTest::newRow("one symbol wrong") << "0O1IL-ABCDF" << false;
        // After separators are dropped the length must be exactly ten: nine or eleven symbols
        // fail, and "-----" leaves nothing to compare.
        QTest::newRow("one symbol short") << "0O1IL-ABCD" << false;
        QTest::newRow("one symbol more") << "0O1IL-ABCDEE" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("only dashes") << "-----" << false;
    }
    void typedCodeMatches()
    {
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        RemoteAccess access(clock());
        // setCode takes the compact form and code() shows it split into two groups of five.
        QVERIFY(access.setCode(QStringLiteral("00111ABCDE")));
        QCOMPARE(access.code(), QStringLiteral("00111-ABCDE"));
        QCOMPARE(access.matches(typed), matches);
    }

    void chosenCode_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("taken");
        // Eight symbols at five bits each give 40 bits and are taken, as are ten; seven symbols,
        // the excluded letter U, a slash and a non-ASCII letter are refused, and lower case with a
        // dash is accepted.
        QTest::newRow("eight symbols, 40 bits") << "abcd-efgh" << true;
        QTest::newRow("ten symbols") << "ABCDE-FGHJK" << true;
        QTest::newRow("seven symbols") << "ABCDEFG" << false;
        QTest::newRow("U is not a symbol") << "ABCDEFGU" << false;
        QTest::newRow("punctuation") << "ABCD/EFGH" << false;
        QTest::newRow("letters beyond ASCII") << QStringLiteral("ABCDEFG\u00c9") << false;
        QTest::newRow("empty") << "" << false;
    }
    void chosenCode()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, taken);
        RemoteAccess access(clock());
        const QString before = access.code();
        // A session is opened with the old code first, so the row can show that taking a chosen
        // code ends it and that a refused code leaves both the old code and the session in place.
        const auto token = access.logIn(QStringLiteral("10.0.0.2"), before).token;
        QCOMPARE(access.setCode(chosen), taken);
        QCOMPARE(access.matches(chosen), taken);
        QCOMPARE(access.matches(before), !taken);
        QCOMPARE(access.holdsSession(token), !taken);
    }

    // Each step: "wait MS", or "CLIENT right|wrong EXPECTED [RETRY_AFTER_S]".
    void tries_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("four wrong tries, then the code")
            << QStringList{"A wrong wrong", "A wrong wrong", "A wrong wrong", "A wrong wrong",
                           "A right accepted"};
        // Worked timing: the fifth wrong try locks for 300 s; after 60 000 ms, 240 s remain; after
        // 239 999 ms more, only 1 ms is left yet 1 s is reported, so the figure rounds up; one
        // more millisecond reaches exactly 300 000 ms and the right code is accepted. During the
        // lock even the right code is refused.
        QTest::newRow("the fifth wrong try locks out for five minutes, the code too")
            << QStringList{"A wrong wrong", "A wrong wrong", "A wrong wrong", "A wrong wrong",
                           "A wrong locked 300", "wait 60000", "A right locked 240",
                           "wait 239999", "A right locked 1", "wait 1", "A right accepted"};
        // The ended lockout resets the count, so four wrong tries pass again and the fifth locks
        // for a full 300 s.
        QTest::newRow("a lockout ended gives five fresh tries")
            << QStringList{"A wrong wrong", "A wrong wrong", "A wrong wrong", "A wrong wrong",
                           "A wrong locked 300", "wait 300000", "A wrong wrong",
                           "A wrong wrong", "A wrong wrong", "A wrong wrong", "A wrong locked 300"};
        QTest::newRow("the code clears the count")
            << QStringList{"A wrong wrong", "A wrong wrong", "A wrong wrong", "A wrong wrong",
                           "A right accepted", "A wrong wrong", "A wrong wrong", "A wrong wrong",
                           "A wrong wrong", "A wrong locked 300"};
        // Tries exactly 300 000 ms old no longer count, so four more wrong tries still get "wrong"
        // and not a lock.
        QTest::newRow("wrong tries five minutes old are forgotten")
            << QStringList{"A wrong wrong", "A wrong wrong", "A wrong wrong", "A wrong wrong",
                           "wait 300000", "A wrong wrong", "A wrong wrong", "A wrong wrong",
                           "A wrong wrong"};
        // B's wrong try does not add to A's count, A's lock does not stop B, and A is still
        // reported as locked with the full 300 s because the clock never moved.
        QTest::newRow("each address counts its own tries")
            << QStringList{"A wrong wrong", "A wrong wrong", "A wrong wrong", "A wrong wrong",
                           "B wrong wrong", "A wrong locked 300", "B right accepted",
                           "B wrong wrong", "A right locked 300"};
    }
    void tries()
    {
        QFETCH(QStringList, steps);
        RemoteAccess access(clock());
        // The 700 ms delay must come back only on WrongCode answers; Accepted and Locked carry 0,
        // as checked below.
        access.setWrongCodeDelay(700);
        for (const QString& step : steps) {
            const QStringList word = step.split(u' ');
            if (word[0] == u"wait") {
                now_ += word[1].toLongLong();
                continue;
            }
            // Letter A maps to one address and any other letter to a second one, so rows can keep
            // two separate counts.
            const QString client = word[0] == u"A" ? QStringLiteral("192.168.1.20")
                                                   : QStringLiteral("192.168.1.21");
            // The right code is sent in its dashed form and the wrong one in compact form; both
            // are read the same way because matches() ignores dashes.
            const auto login = access.logIn(client, word[1] == u"right" ? access.code()
                                                                        : WrongCode(access));
            const auto expected = word[2] == u"accepted" ? RemoteAccess::LoginResult::Accepted
                                : word[2] == u"wrong"    ? RemoteAccess::LoginResult::WrongCode
                                                         : RemoteAccess::LoginResult::Locked;
            QVERIFY2(login.result == expected, qPrintable(step));
            QCOMPARE(login.delayMs, expected == RemoteAccess::LoginResult::WrongCode ? 700 : 0);
            // Only locked rows carry a fourth word, the seconds to wait; every other answer must
            // report 0.
            QCOMPARE(login.retryAfterSeconds, word.size() > 3 ? word[3].toInt() : 0);
            // A login's token must be held exactly when the answer is Accepted; the tokens of
            // refused logins are never held.
            QCOMPARE(access.holdsSession(login.token),
                     expected == RemoteAccess::LoginResult::Accepted);
        }
    }

    void tokensAre128BitsAndEndTogether_data()
    {
        QTest::addColumn<bool>("byNewCode");
        QTest::newRow("a new code") << true;
        QTest::newRow("ending every session") << false;
    }
    void tokensAre128BitsAndEndTogether()
    {
        QFETCH(bool, byNewCode);
        RemoteAccess access(clock());
        const QString first = access.logIn(QStringLiteral("10.0.0.2"), access.code()).token;
        const QString second = access.logIn(QStringLiteral("10.0.0.3"), access.code()).token;
        // 32 lowercase hex digits are 128 bits.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(first).hasMatch());
        QVERIFY(first != second);
        QVERIFY(access.holdsSession(first) && access.holdsSession(second));
        // Changing one hex digit must give a token that is not held, so the whole token is
        // compared and not just a prefix.
        QVERIFY(!access.holdsSession(QString(first).replace(0, 1, first[0] == u'0' ? u'1' : u'0')));
        QVERIFY(!access.holdsSession(QString()));

        // Both a new code and endAllSessions must emit sessionsEnded exactly once and drop every
        // token given before.
        QSignalSpy ended(&access, &RemoteAccess::sessionsEnded);
        if (byNewCode)
            access.newCode();
        else
            access.endAllSessions();
        QCOMPARE(ended.size(), 1);
        QVERIFY(!access.holdsSession(first));
        QVERIFY(!access.holdsSession(second));
    }
};

QTEST_GUILESS_MAIN(TestRemoteAccess)
#include "tst_remoteaccess.moc"

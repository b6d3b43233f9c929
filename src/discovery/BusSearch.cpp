// SPDX-License-Identifier: GPL-3.0-or-later
#include "discovery/BusSearch.h"

#include "link/WaitPumping.h"
#include "session/Addressing.h"
#include "session/Exchange.h"

#include <cmath>

namespace sorvane
{

namespace
{
// Up to three queries per ID with 30 ms of listening after each; the last ID gets 300 ms more, and
// the end pauses 30 ms at full progress.
constexpr int Queries = 3;
constexpr int QueryWaitMs = 30;
constexpr int LastIdWaitMs = 300;
constexpr int EndWaitMs = 30;
} // namespace

BusSearch::BusSearch(Session& session, SearchView view, const QObject* owner)
    : session_(session), view_(std::move(view)), owner_(owner)
{
}

bool BusSearch::run(int firstId, int lastId)
{
    return session_.bus().run(tr("Search"), owner_, [&](Operation& operation) {
        running_ = true;
        struct Done {
            BusSearch& search;
            // Runs however search() is left, so the running flag is cleared and the Search button
            // comes back.
            ~Done()
            {
                search.running_ = false;
                if (search.view_.setSearchEnabled)
                    search.view_.setSearchEnabled(true);
            }
        } done{*this};
        search(operation, firstId, lastId);
    });
}

void BusSearch::search(Operation& operation, int firstId, int lastId)
{
    auto& state = session_.state;
    // Whatever group is current: the probes go out whether it is online or not.
    const int group = state.groups.current;
    state.mode.goOnline();
    session_.link.openPort();

    if (view_.setSearchEnabled)
        view_.setSearchEnabled(false);
    if (view_.clearRows)
        view_.clearRows();
    operation.progress(0);
    int row = 1;
    int pass = 1;
    // currentId_ is a member so that stop() can set it to 255; the increment then passes any
    // lastId up to 255.
    for (currentId_ = firstId; currentId_ <= lastId; ++currentId_, ++pass) {
        const int id = currentId_;
        // Pass 1 shows 4 %, pass 32 shows ceil(99.2) = 100 %.
        operation.progress(static_cast<int>(std::ceil(3.1 * pass)));
        view_.setCell(row, 1, view_.searchingText);
        // Lets the Search... text show before the queries go out.
        PumpMessages();

        // An answer from another device (a late one, say) neither ends the
        // asking nor lists this ID; it only leaves the row to the next ID.
        ReplyWatch anyAnswer(session_.link, ReplyMatch{});
        Exchange presence(operation,
                          Addressed(PresenceQuery(std::uint8_t(id)), group, std::uint8_t(id)),
                          group, Reach::AnyGroup);
        // Resending stops as soon as this ID has answered.
        for (int query = 1; query <= Queries && !presence.answered(); ++query) {
            anyAnswer.clear();
            presence.send();
            operation.listen(QueryWaitMs);
        }
        if (id == lastId)
            operation.listen(LastIdWaitMs);

        // row only advances on a find, so a not-found row is written over by the next ID; if a
        // stray answer was heard it keeps Search... until then.
        if (presence.answered()) {
            view_.setCell(row, 0, QString::number(row));
            if (view_.selectRow)
                view_.selectRow(row + 1);
            view_.setCell(row, 1, QString::number(id) + view_.foundSuffix);
            ++row;
        } else if (!anyAnswer.heard()) {
            view_.setCell(row, 1, view_.noDeviceText);
        }
    }
    operation.progress(100);
    operation.pause(EndWaitMs);
    operation.progress(0);
}

} // namespace sorvane

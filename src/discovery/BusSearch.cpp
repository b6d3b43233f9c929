#include "discovery/BusSearch.h"

#include "link/WaitPumping.h"

#include <cmath>

namespace sorvane
{

namespace
{
constexpr int Queries = 3;
} // namespace

BusSearch::BusSearch(Session& session, SearchView view) : session_(session), view_(std::move(view))
{
}

void BusSearch::poll(int id)
{
    auto& state = session_.state;
    state.replies.responderId = 0;
    SetPresenceQuery(state.packet, static_cast<std::uint8_t>(id));
    session_.link.SendCommand();
    session_.wait(30);
    for (int query = 2; query <= Queries && state.replies.responderId == 0; ++query) {
        session_.link.SendCommand();
        session_.wait(30);
    }
}

void BusSearch::run(int firstId, int lastId)
{
    auto& state = session_.state;
    auto& groups = state.groups;
    running_ = true;

    // Every group counts as online for the search, whichever is current.
    session_.link.addressCurrentGroup();
    std::array<int, SingleDeviceGroup + 1> savedOnline{};
    for (int g = 1; g <= SingleDeviceGroup; ++g) {
        savedOnline[std::size_t(g)] = groups.slot(g).online;
        groups.slot(g).online = FlagOn;
    }
    const int savedGroup = groups.current;
    state.link.linkConnected = 1;
    state.transmitEnabled = FlagOn;
    session_.link.openPort();

    if (view_.setSearchEnabled)
        view_.setSearchEnabled(false);
    if (view_.clearRows)
        view_.clearRows();
    session_.progress(0);
    int row = 1;
    int pass = 1;
    for (currentId_ = firstId; currentId_ <= lastId; ++currentId_, ++pass) {
        const int id = currentId_;
        session_.progress(static_cast<int>(std::ceil(3.1 * pass)));
        view_.setCell(row, 1, view_.searchingText);
        PumpMessages();
        poll(id);
        if (id == lastId)
            session_.wait(300);
        const int responder = state.replies.responderId;
        if (responder == 0)
            view_.setCell(row, 1, view_.noDeviceText);
        if (responder == id) {
            view_.setCell(row, 0, QString::number(row));
            if (view_.selectRow)
                view_.selectRow(row + 1);
            view_.setCell(row, 1, QString::number(id) + view_.foundSuffix);
            ++row;
        }
        // An answer from another ID leaves the row to the next ID.
    }
    session_.progress(100);
    WaitPumping(30);
    session_.progress(0);
    if (view_.setSearchEnabled)
        view_.setSearchEnabled(true);

    for (int g = 1; g <= SingleDeviceGroup; ++g)
        groups.slot(g).online = savedOnline[std::size_t(g)];
    groups.current = savedGroup;
    running_ = false;
}

} // namespace sorvane

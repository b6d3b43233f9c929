// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/RemoteHub.h"

#include "editors/DelayEditor.h"
#include "editors/LevelEditor.h"
#include "editors/LimiterEditor.h"
#include "editors/PeqEditor.h"
#include "editors/PhaseEditor.h"
#include "editors/XoverEditor.h"
#include "model/ValueScales.h"
#include "programs/ProgramMemory.h"
#include "remote/RemoteSnapshot.h"
#include "session/Session.h"

#include <QJsonArray>

namespace sorvane
{

namespace
{
// Send intervals of the editor timers, in the order of EditorKind (Level, Phase, Delay, Limiter,
// Peq, Xover); the constructor indexes this array by kind, so reordering either one pairs a timer
// with the wrong editor's pace.
constexpr std::array<int, RemoteHub::EditorKindCount> TickMs = {
    LevelEditor::TickMs,   PhaseEditor::TickMs, DelayEditor::TickMs,
    LimiterEditor::TickMs, PeqEditor::TickMs,   XoverEditor::TickMs};

// Runs the work on the PEQ working copy of the group's channel, and gives the
// working copy back as it was: an open PEQ window keeps what it edits. The
// set is up to date either way, since every PEQ edit stores into it.
template <typename Work>
void OnPeqCopy(ParameterStore& params, int group, int channel, int& selectedBand, Work work)
{
    // The working copy as it stood before, such as an open PEQ window's, is kept aside so the
    // hub's work on any channel leaves it unchanged.
    const PeqWorkingCopy saved = params.peq;
    params.LoadPeqWorkingCopy(group, channel);
    // The hub's own band selection replaces the one loaded, so the hub and a PEQ window each keep
    // their own selected band for the same channel.
    params.peq.selectedBand = selectedBand;
    work();
    // Read back before the restore, so a band chosen during the work (selectBand in apply) is
    // remembered for the next call.
    selectedBand = params.peq.selectedBand;
    params.peq = saved;
}
} // namespace

// The hub's own editors of one channel.
struct RemoteHub::Editors {
    // All six editors share the one session, as a window's editors do.
    explicit Editors(Session& session)
        : level(session), phase(session), delay(session), limiter(session), peq(session),
          xover(session)
    {
    }
    LevelEditor level;
    PhaseEditor phase;
    DelayEditor delay;
    LimiterEditor limiter;
    PeqEditor peq;
    XoverEditor xover;
    // The band selected in the hub's PEQ editor of this channel; it is kept here because OnPeqCopy
    // replaces the working copy around each use. It starts at band 1.
    int peqBand = 1;
};

namespace
{
// Whether a kept editor still shows what the set holds; else it is loaded
// anew (its pending sends, older than the change, dropped).
bool SameAs(const LevelEditor& a, const LevelEditor& b)
{
    // All ChannelCount channels are compared, not only the one edited, since the level editor
    // holds positions and mutes for every channel.
    for (int ch = 1; ch <= ChannelCount; ++ch)
        if (a.position(ch) != b.position(ch) || a.isMuted(ch) != b.isMuted(ch))
            return false;
    return true;
}
bool SameAs(const DelayEditor& a, const DelayEditor& b)
{
    // Only the step is compared; a kept delay editor whose step still matches the set is left as
    // it is.
    return a.step() == b.step();
}
bool SameAs(const LimiterEditor& a, const LimiterEditor& b)
{
    // The switch and every limiter control are compared; any single difference reloads the editor.
    if (a.isOn() != b.isOn())
        return false;
    for (int c = 0; c < LimiterEditor::ControlCount; ++c)
        if (a.position(LimiterEditor::Control(c)) != b.position(LimiterEditor::Control(c)))
            return false;
    return true;
}
bool SameAs(const XoverEditor& a, const XoverEditor& b)
{
    // Both sides are compared in position, slope and range; any single difference reloads the
    // editor.
    for (const auto side : {XoverEditor::HighPass, XoverEditor::LowPass})
        if (a.position(side) != b.position(side) || a.slope(side) != b.slope(side) ||
            a.minimum(side) != b.minimum(side) || a.maximum(side) != b.maximum(side))
            return false;
    return true;
}

// A throwaway editor is loaded from the current set and compared with the kept one, which is
// reloaded only on a difference, so its paced sends survive while the set still matches what it
// shows. Phase and PEQ have no comparison and are never refreshed this way.
template <typename Editor> void Refresh(Session& session, Editor& kept, int group, int channel)
{
    Editor probe(session);
    probe.load(group, channel);
    if (!SameAs(kept, probe))
        kept.load(group, channel);
}
} // namespace

RemoteHub::RemoteHub(Session& session, QObject* parent) : QObject(parent), session_(session)
{
    watchTimer_.setInterval(WatchIntervalMs);
    connect(&watchTimer_, &QTimer::timeout, this, &RemoteHub::watchTick);
    // One timer per editor kind at that kind's pace; the kind is captured by value so each lambda
    // ticks its own kind.
    for (int kind = 0; kind < EditorKindCount; ++kind) {
        QTimer& timer = editorTimers_[std::size_t(kind)];
        timer.setInterval(TickMs[std::size_t(kind)]);
        connect(&timer, &QTimer::timeout, this, [this, kind] { editorTick(EditorKind(kind)); });
    }
    // A change of the bus's state shows on the pages at once.
    connect(&session_.bus(), &Bus::busyChanged, this, [this] {
        if (!clients_.empty())
            watchTick();
    });
}

RemoteHub::~RemoteHub()
{
    // Pending edits go out before the editors are destroyed with the hub.
    flushEditors();
}

void RemoteHub::flushEditors()
{
    // What the pages changed last still goes out, as when a window hides.
    for (auto& [key, editors] : editors_) {
        // Every kept editor, of every group and channel a remote client has changed, is flushed.
        editors->level.flushPending();
        editors->phase.flushPending();
        editors->delay.flushPending();
        editors->limiter.flushPending();
        editors->xover.flushPending();
        // The PEQ editor flushes against the working copy of its own channel, loaded and then
        // given back by OnPeqCopy.
        OnPeqCopy(session_.state.params, key.first, key.second, editors->peqBand,
                  [&] { editors->peq.flushPending(); });
    }
}

int RemoteHub::addClient(const QString& label)
{
    // Numbers start at 1 and only grow, so the number of a client that left is not handed to
    // another.
    const int client = nextClient_++;
    // operator[] creates the entry with no group watched (0) and channel 1.
    clients_[client].label = label;
    // The first client starts the watch timer and the editor timers.
    updateTimers();
    emit clientsChanged();
    // The greeting goes out once the caller knows the client's number.
    QMetaObject::invokeMethod(this, &RemoteHub::watchTick, Qt::QueuedConnection);
    return client;
}

void RemoteHub::removeClient(int client)
{
    // An unknown or already removed number changes nothing and emits nothing.
    if (clients_.erase(client) == 0)
        return;
    // The last client leaving stops the watch timer and, unless another client keeps them, the
    // editor timers.
    updateTimers();
    emit clientsChanged();
}

void RemoteHub::removeAllClients()
{
    if (clients_.empty())
        return;
    clients_.clear();
    updateTimers();
    emit clientsChanged();
}

QStringList RemoteHub::clientLabels() const
{
    QStringList labels;
    // std::map orders by number, and numbers only grow, so the labels come in the order the
    // clients joined.
    for (const auto& [number, client] : clients_)
        labels.append(client.label);
    return labels;
}

void RemoteHub::setAllowChanges(bool allow)
{
    // The hello message carries this flag, so the watchTick sends the new hello to every page.
    allowChanges_ = allow;
    watchTick();
}

void RemoteHub::setLanguage(const QString& code)
{
    // Only "zh" is kept; any other code, "de" or an empty one alike, becomes "en".
    language_ = code == QLatin1String("zh") ? code : QStringLiteral("en");
    watchTick();
}

void RemoteHub::keepEditorsRunning(bool keep)
{
    keepEditors_ = keep;
    // Turning keeping off while there are no pages stops the editor timers and flushes at once;
    // turning it on starts them even without pages.
    updateTimers();
}

void RemoteHub::updateTimers()
{
    // Nothing runs for the pages while there are none; the editors' last
    // pending sends still go out on their ticks.
    if (clients_.empty())
        watchTimer_.stop();
    else if (!watchTimer_.isActive())
        watchTimer_.start();
    // With no pages and no other client relying on the ticks, no tick will come, so the timers
    // stop and flushEditors sends the pending edits now.
    if (clients_.empty() && !keepEditors_) {
        for (QTimer& timer : editorTimers_)
            timer.stop();
        flushEditors();
        return;
    }
    // Only stopped timers are started: QTimer::start on an active timer restarts its interval,
    // which would hold back the ticks each time a client joins.
    for (QTimer& timer : editorTimers_)
        if (!timer.isActive())
            timer.start();
}

void RemoteHub::sendTo(int client, const QJsonObject& message)
{
    // A message for a client that has left meanwhile is dropped.
    if (clients_.count(client))
        emit send(client, MessageText(message));
}

void RemoteHub::acknowledge(int client, const QJsonValue& id)
{
    // ack answers a request that was done; its id is the request's, null if it had none usable.
    sendTo(client, {{"type", "ack"}, {"id", id}});
}

void RemoteHub::refuse(int client, const QJsonValue& id, const QString& reason)
{
    // refused means the request was understood but cannot be done now; error, sent by fail, means
    // it could not be read or its group is closed.
    sendTo(client, {{"type", "refused"}, {"id", id}, {"reason", reason}});
}

void RemoteHub::fail(int client, const QJsonValue& id, const QString& message)
{
    sendTo(client, {{"type", "error"}, {"id", id}, {"message", message}});
}

void RemoteHub::receive(int client, const QString& text)
{
    // Text from a client that was never added or has left is ignored.
    if (!clients_.count(client))
        return;
    const RemoteMessage message = ParseRemoteMessage(text);
    if (!message.ok()) {
        // A parse fault is answered with the id when one was readable, else with null.
        fail(client, message.id, message.error);
        return;
    }
    // Every kind of request names a group; a closed group fails before any handler runs.
    if (!GroupIsOpen(session_.state, RequestGroup(message.request))) {
        fail(client, message.id, tr("The group is not open"));
        return;
    }
    // std::visit calls the handle overload matching the parsed request's kind.
    std::visit([&](const auto& request) { handle(client, message.id, request); },
               message.request);
}

QString RemoteHub::refusalFor(int group) const
{
    // The bus check comes first, so a running operation is reported by its title even for an
    // offline group.
    if (session_.bus().busy())
        return tr("Busy: %1").arg(session_.bus().runningTitle());
    if (!GroupIsOnline(session_.state, group))
        return tr("The group is offline");
    return {};
}

void RemoteHub::handle(int client, const QJsonValue& id, const WatchRequest& watch)
{
    // The client exists: receive checked it before dispatching.
    Client& page = clients_[client];
    page.group = watch.group;
    page.channel = watch.channel;
    page.lastChannel.clear(); // sent whole at once
    // The ack goes before the watched state, so the page gets the answer and then the channel
    // message from this call's watchTick.
    acknowledge(client, id);
    watchTick();
}

void RemoteHub::handle(int client, const QJsonValue& id, const SetRequest& set)
{
    // The allowChanges_ check lives here, not in applyChange, which other clients call under their
    // own rule.
    if (!allowChanges_) {
        refuse(client, id, tr("Changes are not allowed"));
        return;
    }
    const QString refusal = applyChange(set);
    if (!refusal.isEmpty()) {
        refuse(client, id, refusal);
        return;
    }
    acknowledge(client, id);
    watchTick(); // every page gets it now
}

QString RemoteHub::applyChange(const SetRequest& set)
{
    // While an operation runs a change is refused rather than held: the
    // operation may load the set anew under it.
    const QString refusal = refusalFor(set.group);
    if (!refusal.isEmpty())
        return refusal;
    if (!apply(set))
        return tr("The band is switched to flat");
    // An open window of the channel shows it; the pages at the next watch.
    session_.notice.tell(set.group, set.channel);
    return {};
}

RemoteHub::Editors& RemoteHub::editorsFor(int group, int channel)
{
    // The entry is created empty on first use and filled below; no entry is ever erased, so each
    // channel once changed keeps its editors, and their pending sends, for the hub's life.
    auto& kept = editors_[{group, channel}];
    if (!kept) {
        kept = std::make_unique<Editors>(session_);
        kept->delay.setShown(true);
        kept->xover.setShown(true);
        // Each editor is loaded from the current set of this group and channel before its first
        // use.
        kept->level.load(group, channel);
        kept->phase.load(group, channel);
        kept->delay.load(group, channel);
        kept->limiter.load(group, channel);
        kept->xover.load(group, channel);
        PeqEditor& peq = kept->peq;
        // PEQ loads inside OnPeqCopy, so it reads this channel's working copy while an open
        // window's copy is given back afterwards.
        OnPeqCopy(session_.state.params, group, channel, kept->peqBand,
                  [&] { peq.load(group, channel); });
    }
    return *kept;
}

bool RemoteHub::apply(const SetRequest& set)
{
    // Creates the channel's editors on its first change.
    Editors& e = editorsFor(set.group, set.channel);
    const int group = set.group;
    const int channel = set.channel;
    switch (set.param) {
    case RemoteParam::Level:
        // Refreshed first, so a change made meanwhile by a window, a file or another page is not
        // overwritten from the kept editor's older state.
        Refresh(session_, e.level, group, channel);
        e.level.sliderMoved(channel, set.step);
        return true;
    case RemoteParam::Mute:
        Refresh(session_, e.level, group, channel);
        e.level.setMuted(channel, set.flag);
        return true;
    case RemoteParam::Polarity:
        // Polarity is chosen without a refresh.
        e.phase.choose(set.flag);
        return true;
    case RemoteParam::Delay:
        Refresh(session_, e.delay, group, channel);
        e.delay.sliderMoved(set.step);
        return true;
    case RemoteParam::Limiter:
        Refresh(session_, e.limiter, group, channel);
        // A null value switches the limiter off only if it is on; an already off limiter answers
        // done without any command.
        if (set.off) {
            if (e.limiter.isOn())
                e.limiter.switchToggled(false);
            return true;
        }
        // A threshold switches the limiter on first if needed, then is typed in whole dB as the
        // box would take it.
        if (!e.limiter.isOn())
            e.limiter.switchToggled(true);
        e.limiter.valueTyped(LimiterEditor::Threshold, set.step);
        return true;
    case RemoteParam::HighPass:
    case RemoteParam::LowPass:
        Refresh(session_, e.xover, group, channel);
        // The crossover editor's own answer to the chosen frequency becomes apply's result;
        // LowPass picks the low-pass side, HighPass the high-pass side.
        return e.xover.frequencyChosen(
            set.param == RemoteParam::LowPass ? XoverEditor::LowPass : XoverEditor::HighPass,
            set.number);
    // All PEQ parameters fall through to the working-copy block below.
    default:
        break;
    }
    bool done = true;
    OnPeqCopy(session_.state.params, group, channel, e.peqBand, [&] {
        PeqEditor& peq = e.peq;
        // FLAT is set or cleared for the band without selecting it; editorTick applies it and
        // tells the windows.
        if (set.param == RemoteParam::PeqFlat) {
            peq.flatClicked(set.band, set.flag);
            return;
        }
        // The band is selected first, since the sliders move the selected band; the choice is kept
        // in e.peqBand.
        peq.selectBand(set.band);
        // A flat band's sliders cannot move: false makes applyChange refuse.
        if (peq.isFlat(set.band)) {
            done = false;
            return;
        }
        // Moved as its slider would be: sent at once while the link is
        // idle, then on the pacer's ticks.
        switch (set.param) {
        case RemoteParam::PeqFrequency:
            // Each value is turned into a slider position, as if the slider had been dragged
            // there.
            peq.sliderMoved(PeqEditor::Frequency, PeqFrequencyPosition(set.number));
            break;
        case RemoteParam::PeqGain:
            peq.sliderMoved(PeqEditor::Gain, PeqGainPosition(set.number));
            break;
        default:
            // Only PeqQ reaches here.
            peq.sliderMoved(PeqEditor::Q, PeqQPosition(set.number));
            break;
        }
    });
    return done;
}

void RemoteHub::editorTick(EditorKind kind)
{
    // While an operation runs the edits wait, as a window's do.
    if (session_.bus().busy())
        return;
    // Each kept editor of this kind, over all groups and channels, gets its tick; while the bus is
    // busy none does, and their pending sends wait for a later tick.
    for (auto& [key, e] : editors_) {
        switch (kind) {
        case Level:
            e->level.tick();
            break;
        case Phase:
            e->phase.tick();
            break;
        case Delay:
            e->delay.tick();
            break;
        case Limiter:
            e->limiter.tick();
            break;
        case Xover:
            e->xover.tick();
            break;
        case Peq: {
            // A FLAT box is applied on the tick: the windows of the channel
            // show it then.
            const auto before = session_.state.params.group(key.first).peq;
            OnPeqCopy(session_.state.params, key.first, key.second, e->peqBand,
                      [&] { e->peq.tick(); });
            if (!(session_.state.params.group(key.first).peq == before))
                session_.notice.tell(key.first, key.second);
            break;
        }
        // Not a real kind; listed so the switch names every enumerator.
        case EditorKindCount:
            break;
        }
    }
}

void RemoteHub::handle(int client, const QJsonValue& id, const ProgramsRequest& programs)
{
    const QString refusal = refusalFor(programs.group);
    if (!refusal.isEmpty()) {
        refuse(client, id, refusal);
        return;
    }
    // The ack goes before the read, since the slot list only comes after the operation.
    acknowledge(client, id);
    QJsonArray programSlots;
    // The callback collects slots as refresh reports them, and they are sent once run returns; a
    // slot not in use gets an empty name, a used one its trimmed name.
    session_.bus().run(tr("Programs"), this, [&](Operation& operation) {
        ProgramMemory memory(session_.state.groups, programs.group);
        memory.refresh(operation, [&](int slot, const ProgramHeader& header) {
            programSlots.append(QJsonObject{{"slot", slot},
                                     {"name", header.inUse ? header.name.trimmed() : QString()}});
        });
    });
    // current comes from the session state, not from this read.
    sendTo(client, {{"type", "programs"},
                    {"group", programs.group},
                    {"current", session_.state.currentProgram},
                    {"slots", programSlots}});
}

void RemoteHub::handle(int client, const QJsonValue& id, const RecallRequest& recall)
{
    // As with set, pages that may only look cannot recall.
    if (!allowChanges_) {
        refuse(client, id, tr("Changes are not allowed"));
        return;
    }
    const QString refusal = recallProgram(recall);
    if (!refusal.isEmpty()) {
        refuse(client, id, refusal);
        return;
    }
    acknowledge(client, id);
    watchTick(); // every page gets it now
}

QString RemoteHub::recallProgram(const RecallRequest& recall)
{
    const QString refusal = refusalFor(recall.group);
    if (!refusal.isEmpty())
        return refusal;
    QString outcome;
    session_.bus().run(tr("Recall"), this, [&](Operation& operation) {
        ProgramMemory memory(session_.state.groups, recall.group);
        const ProgramHeader header = memory.queryHeader(operation, recall.slot);
        // An empty slot is refused with its number, e.g. "Program 7 is empty", before anything is
        // read or recalled.
        if (!header.inUse) {
            outcome = tr("Program %1 is empty").arg(recall.slot);
            return;
        }
        // As the memory window's upload: the program read, recalled, and
        // taken into the group's set.
        const std::optional<ProgramImage> image = memory.readProgram(operation, recall.slot);
        // A failed read refuses before the device is told to recall, so the group does not switch
        // to a program its set could not take in.
        if (!image) {
            outcome = tr("The program could not be read");
            return;
        }
        // Recall comes only after a good read; then the image becomes the session's read image and
        // is applied to the group's set.
        memory.recall(operation, recall.slot);
        operation.progress(100);
        operation.progress(0);
        auto& state = session_.state;
        state.readImage = *image;
        const LinkMode::MuteScope mute(state.mode);
        ApplyProgramImage(state.readImage, state.params.group(recall.group));
        // The name is shown only if that hook is set.
        if (session_.hooks.showProgramName)
            session_.hooks.showProgramName(ProgramName(state.readImage));
    });
    // outcome stays empty on success; a refusal text set inside the operation is returned as it
    // stands.
    if (!outcome.isEmpty())
        return outcome;
    // Every remote channel of the group is told, since the recall replaced the group's whole set.
    for (int channel = 1; channel <= RemoteChannelCount; ++channel)
        session_.notice.tell(recall.group, channel);
    return {};
}

const QString& RemoteHub::channelText(int group, int channel)
{
    const GroupParams& params = session_.state.params.group(group);
    // Cached by group and channel; the entry holds a copy of the group's whole set, so a change on
    // any channel of the group rebuilds this channel's text too.
    auto found = channelTexts_.find({group, channel});
    if (found == channelTexts_.end())
        found = channelTexts_.emplace(std::pair{group, channel}, ChannelText{}).first;
    else if (found->second.params == params)
        return found->second.text;
    // The set is stored with the text it made, for the next comparison.
    found->second = {params, MessageText(ChannelMessage(session_.state, group, channel))};
    return found->second.text;
}

void RemoteHub::watchTick()
{
    // Without pages nothing is built.
    if (clients_.empty())
        return;
    const AppState& state = session_.state;
    // Hello and groups are built once per tick and shared by all pages; each page gets them only
    // when they differ from what it got last.
    const QString hello = MessageText(HelloMessage(language_, allowChanges_));
    const QString groups = MessageText(GroupsMessage(state, session_.bus().runningTitle()));
    // Sending may let a page leave: the numbers are taken first.
    std::vector<int> numbers;
    for (const auto& [number, client] : clients_)
        numbers.push_back(number);
    for (const int number : numbers) {
        auto found = clients_.find(number);
        if (found == clients_.end())
            continue;
        Client& client = found->second;
        QStringList out;
        // An empty lastHello marks a page's first tick, which gets the tables before anything
        // else; the order sent is tables, hello, groups, channel, meters.
        if (client.lastHello.isEmpty())
            out.append(TablesText());
        // The assignment inside append records what was sent, for the next tick's comparison.
        if (client.lastHello != hello)
            out.append(client.lastHello = hello);
        if (client.lastGroups != groups)
            out.append(client.lastGroups = groups);
        // With group 0 (nothing watched yet) or a closed group, no channel or meters go out.
        if (client.group != 0 && GroupIsOpen(state, client.group)) {
            const QString& channel = channelText(client.group, client.channel);
            if (client.lastChannel != channel)
                out.append(client.lastChannel = channel);
            // Meters go only for SingleDeviceGroup, and only when the levels' serial moved since
            // this page's last meters.
            if (client.group == SingleDeviceGroup && client.metersSerial != state.levels.serial) {
                client.metersSerial = state.levels.serial;
                out.append(MessageText(MetersMessage(state.levels)));
            }
        }
        // The client is checked before each text, since a send may remove it partway through the
        // list.
        for (const QString& text : out)
            if (clients_.count(number))
                emit send(number, text);
    }
}

} // namespace sorvane

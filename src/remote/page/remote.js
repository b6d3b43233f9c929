/* SPDX-License-Identifier: GPL-3.0-or-later */
/*
 * The remote page: logs in with the access code, talks to the program over
 * the WebSocket at /ws and shows one group channel at a time.
 *
 * Element ids (stable; browser tests find the controls by them):
 *   #login-code, #login-submit, #login-message   access-code form
 *   #status            connection state text
 *   #lang-toggle       EN / 中文 switch
 *   #toast             refused / error / info messages (role=alert)
 *   #busy              "Busy: <operation>" banner while the bus runs an operation
 *   #notice-readonly   shown when the program allows no changes
 *   #group-select      open groups (option value = group number)
 *   #group-list        the open groups with their online state (li#group-item-G)
 *   #channel-select    1 In, 2 High, 3 Low
 *   #curve             canvas: the response curves the program sends
 *   #level             range -60..6 dB (0.1);  #level-value typed dB
 *   #mute, #polarity   checkboxes (polarity checked = 180°, inverted)
 *   #delay             range in steps of 1/48 ms up to the channel's maximum
 *   #delay-ms, #delay-m, #delay-ft   typed delay in ms, metres, feet (343 m/s)
 *   #limiter           range -60..3 dB;  #limiter-value typed dB;  #limiter-off checkbox
 *   #peq-N-frequency   range over the 360-step frequency grid (value = grid index), N 1..5
 *   #peq-N-frequency-value  typed frequency ("1000", "2.5k", "12kHz")
 *   #peq-N-gain        range -12..12 dB (0.1);  #peq-N-gain-value typed dB
 *   #peq-N-q           range, logarithmic 0.4..128 (value 0..1000);  #peq-N-q-value typed Q
 *   #peq-N-flat        checkbox (band bypassed)
 *   #highpass, #lowpass              range over the crossover table (value = table index)
 *   #highpass-value, #lowpass-value  typed corner frequency
 *   #highpass-slope, #lowpass-slope  slope names (read only)
 *   #meter-input, #meter-high, #meter-low   role=meter, aria-valuenow 0..8
 *   #temperature       temperature text ("25℃")
 *   #programs-list     asks the device for its program slots
 *   #programs          list of slots;  #recall-N (N 1..16) recall buttons
 *   #recall-confirm    confirmation panel;  #recall-yes, #recall-no
 *   #programs-current  the device's current program
 *
 * A range input sends "set" at most every 50 ms while it is dragged and the
 * last value once more on release; while the user holds a control, values
 * coming from the program do not move it, and after release it settles on
 * the program's value.
 */
'use strict';

(function () {

// ---------------------------------------------------------------- texts

const TEXTS = {
    en: {
        title: 'Sorvane',
        languageToggle: 'Language: switch to Chinese',
        accessCode: 'Access code',
        accessHint: 'The code is shown in the program’s Remote Access window.',
        logIn: 'Log in',
        wrongCode: 'Wrong code',
        lockedOut: 'Too many wrong codes, try again in %1 s',
        loginFailed: 'Login failed (%1)',
        connecting: 'Connecting…',
        connected: 'Connected',
        reconnecting: 'Connection lost, retrying in %1 s',
        notConnected: 'Not connected',
        readOnly: 'Look only: the program does not allow changes from this page.',
        busy: 'Busy: %1',
        group: 'Group',
        channel: 'Channel',
        groupSelect: 'Group to show',
        channelSelect: 'Channel to show',
        groupList: 'Open groups',
        groupOption: 'Group %1 %2',
        online: 'Online',
        offline: 'Offline',
        noGroups: 'No group is open in the program.',
        chIn: 'Input',
        chHigh: 'High',
        chLow: 'Low',
        level: 'Level',
        levelValue: 'level value',
        levelName: 'level',
        muteName: 'mute',
        mute: 'Mute',
        phase180: 'Phase 180°',
        polarity: 'phase 180 degrees',
        delay: 'Delay',
        delaySlider: 'delay',
        delayMs: 'delay in milliseconds',
        delayM: 'delay in metres',
        delayFt: 'delay in feet',
        unitMs: 'ms',
        unitM: 'm',
        unitFt: 'ft',
        limit: 'Limit',
        limiter: 'limiter threshold',
        limiterValue: 'limiter threshold value',
        limiterOff: 'OFF',
        limiterOffName: 'limiter off',
        xover: 'Xover',
        highPassFilter: 'HIGH PASS FILTER',
        lowPassFilter: 'LOW PASS FILTER',
        highPass: 'high-pass frequency',
        highPassValue: 'high-pass frequency value',
        lowPass: 'low-pass frequency',
        lowPassValue: 'low-pass frequency value',
        slope: 'SLOPE',
        peq: 'PEQ',
        band: 'Band %1',
        freq: 'Freq',
        gain: 'Gain',
        q: 'Q',
        flat: 'Flat',
        bandName: '%1 PEQ band %2 %3',
        bandFreqName: 'frequency',
        bandFreqValueName: 'frequency value',
        bandGainName: 'gain',
        bandGainValueName: 'gain value',
        bandQName: 'Q',
        bandQValueName: 'Q value',
        bandFlatName: 'flat',
        curveName: 'Response curve',
        levelDisplay: 'Level display',
        meterIn: 'In',
        meterHigh: 'Hi',
        meterLow: 'Lo',
        meterName: 'Level meter %1',
        temperature: 'Temperature',
        metersIdle: 'The level display is not polling.',
        memory: 'Memory',
        list: 'List',
        programsName: 'List the device’s programs',
        program: 'Program',
        emptySlot: '(empty)',
        recall: 'Recall',
        recallName: 'Recall program %1',
        recallQuestion: 'Recall program %1 “%2”? The amplifiers and the program take its settings.',
        yes: 'Recall',
        no: 'Cancel',
        currentProgram: 'Current Program is NO. %1',
        refused: '%1: refused – %2',
        error: '%1: error – %2',
        errorPlain: 'Error – %1',
        recallStarted: 'Recalling program %1…',
        invalidValue: '%1: not a valid value',
        watch: 'Show channel',
        joinName: '%1 %2',
    },
    zh: {
        title: 'Sorvane',
        languageToggle: '语言：切换为英文',
        accessCode: '访问码',
        accessHint: '访问码显示在程序的远程访问窗口中。',
        logIn: '登录',
        wrongCode: '访问码错误',
        lockedOut: '错误次数过多，请在 %1 秒后重试',
        loginFailed: '登录失败（%1）',
        connecting: '正在连接…',
        connected: '已连接',
        reconnecting: '连接中断，%1 秒后重试',
        notConnected: '未连接',
        readOnly: '只能查看：程序不允许从此页面修改。',
        busy: '请等待：%1 仍在进行。',
        group: '分组',
        channel: '通道',
        groupSelect: '显示的分组',
        channelSelect: '显示的通道',
        groupList: '已打开的分组',
        groupOption: '第%1组 %2',
        online: '连机',
        offline: '离线',
        noGroups: '程序中没有打开的分组。',
        chIn: '输入',
        chHigh: '高音',
        chLow: '低音',
        level: '电平',
        levelValue: '电平数值',
        levelName: '电平',
        muteName: '静音',
        mute: '静音',
        phase180: '相位 180度',
        polarity: '相位180度',
        delay: '延时',
        delaySlider: '延时',
        delayMs: '延时（毫秒）',
        delayM: '延时（米）',
        delayFt: '延时（英尺）',
        unitMs: '毫秒',
        unitM: '米',
        unitFt: '英尺',
        limit: '压限',
        limiter: '压限门限',
        limiterValue: '压限门限数值',
        limiterOff: '关',
        limiterOffName: '压限关',
        xover: '分频',
        highPassFilter: '高通滤波器',
        lowPassFilter: '低通滤波器',
        highPass: '高通频率',
        highPassValue: '高通频率数值',
        lowPass: '低通频率',
        lowPassValue: '低通频率数值',
        slope: '斜率',
        peq: '均衡',
        band: '第%1段',
        freq: '频率',
        gain: '增益',
        q: 'Q值',
        flat: '平直',
        bandName: '%1均衡第%2段%3',
        bandFreqName: '频率',
        bandFreqValueName: '频率数值',
        bandGainName: '增益',
        bandGainValueName: '增益数值',
        bandQName: 'Q值',
        bandQValueName: 'Q值数值',
        bandFlatName: '平直',
        curveName: '响应曲线',
        levelDisplay: '电平显示',
        meterIn: '入',
        meterHigh: '高',
        meterLow: '低',
        meterName: '电平表 %1',
        temperature: '温度',
        metersIdle: '电平显示未在查询。',
        memory: '程式管理',
        list: '刷新',
        programsName: '读取设备的程式列表',
        program: '程式号码',
        emptySlot: '（空白）',
        recall: '调用',
        recallName: '调用程式 %1',
        recallQuestion: '调用程式 %1“%2”：用此程式参数更新放大器和界面？',
        yes: '调用',
        no: '取消',
        currentProgram: '当前程式号是：%1',
        refused: '%1：被拒绝 – %2',
        error: '%1：错误 – %2',
        errorPlain: '错误 – %1',
        recallStarted: '正在调用程式 %1…',
        invalidValue: '%1：数值无效',
        watch: '显示通道',
        joinName: '%1%2',
    },
};

// ---------------------------------------------------------------- tables

// The parametric frequency grid the program's EQ sliders step through, and
// the crossover table (steps below the grid, then the grid): the program
// sends both when the page joins.
let FREQ_GRID = [1000];
let XOVER_TABLE = [1000];

// The corner ranges each channel's crossover window offers (table indices).
const XOVER_PROFILE = {
    1: { highPass: [0, 382], lowPass: null },
    2: { highPass: [238, 382], lowPass: null },
    3: { highPass: [0, 384], lowPass: [65, 394] },
};

// Which blocks each channel has in the program's group window.
const CHANNEL_BLOCKS = {
    1: { polarity: false, delay: false, limiter: false, peq: false },
    2: { polarity: true, delay: true, limiter: true, peq: true },
    3: { polarity: true, delay: true, limiter: true, peq: true },
};

const DELAY_STEP_MS = 1 / 48;         // one step of the program's delay slider
const M_PER_MS = 0.343;               // sound at 343 m/s
const FT_PER_MS = 1.126;              // the feet factor the delay window uses
const Q_MIN = 0.4, Q_MAX = 128, Q_STEPS = 1000;
const SEND_INTERVAL_MS = 50;          // at most one "set" per control per 50 ms while dragging
const SETTLE_MS = 400;                // after release, wait this long for the program's answer
const METERS_STALE_MS = 2500;

// ---------------------------------------------------------------- state

const state = {
    programLanguage: null,
    userLanguage: null,         // the toggle's choice for this page
    lang: 'en',
    allowChanges: true,
    busy: '',
    groups: [],
    group: null,
    channel: 2,
    data: null,                 // the last "channel" message for the watched channel
    metersAt: 0,
    programs: {},               // group -> last "programs" message
    pendingRecall: null,
    ws: null,
    connected: false,
    retryDelay: 500,
    retryTimer: null,
    nextId: 1,
    requests: new Map(),        // id -> { name, control }
};

const $ = (id) => document.getElementById(id);

// ---------------------------------------------------------------- language

function t(key, ...args) {
    let s = (TEXTS[state.lang] && TEXTS[state.lang][key]) || TEXTS.en[key] || key;
    args.forEach((a, i) => { s = s.split('%' + (i + 1)).join(String(a)); });
    return s;
}

function storedLanguage() {
    try { return localStorage.getItem('sorvane-remote-language'); } catch (e) { return null; }
}

function chooseLanguage() {
    const chosen = storedLanguage() || state.userLanguage;
    if (chosen === 'en' || chosen === 'zh') return chosen;
    if (state.programLanguage) return state.programLanguage;
    return (navigator.language || '').toLowerCase().startsWith('zh') ? 'zh' : 'en';
}

function applyLanguage() {
    state.lang = chooseLanguage();
    document.documentElement.lang = state.lang === 'zh' ? 'zh-CN' : 'en';
    document.querySelectorAll('[data-t]').forEach((el) => { el.textContent = t(el.dataset.t); });
    document.querySelectorAll('[data-t-aria]').forEach((el) => { el.setAttribute('aria-label', t(el.dataset.tAria)); });
    $('lang-toggle').textContent = state.lang === 'zh' ? 'EN' : '中文';
    nameControls();
    renderStatus();
    renderGroups();
    renderBusy();
    renderPrograms();
    renderMeters();
    if (state.data) renderChannelText();
    drawCurve();
}

function channelName(ch) {
    return t(ch === 1 ? 'chIn' : ch === 3 ? 'chLow' : 'chHigh');
}

function named(what) {
    return t('joinName', channelName(state.channel), t(what));
}

function bandName(band, what) {
    return t('bandName', channelName(state.channel), band, t(what));
}

// ---------------------------------------------------------------- formatting

function formatFrequency(f) {
    if (f <= 1000) return (Math.round(f * 10) / 10) + 'Hz';
    let k = String(Math.round(f) / 1000);
    if (k.indexOf('.') < 0) k += '.0';
    return k + 'kHz';
}

// "2.5k", "100Hz", "12 kHz" -> Hz; NaN when it is not a number.
function parseFrequency(text) {
    const s = String(text).trim().toUpperCase().replace(',', '.');
    const m = /^([0-9]*\.?[0-9]+)\s*(K?)\s*(HZ)?$/.exec(s);
    if (!m) return NaN;
    return parseFloat(m[1]) * (m[2] ? 1000 : 1);
}

function parseNumber(text) {
    const s = String(text).trim().replace(',', '.');
    if (!/^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)$/.test(s)) return NaN;
    return parseFloat(s);
}

function round(v, decimals) {
    const p = Math.pow(10, decimals);
    return Math.round(v * p) / p;
}

function clamp(v, lo, hi) { return Math.min(hi, Math.max(lo, v)); }

function tableIndex(table, f) {
    for (let i = 0; i < table.length; i++) if (table[i] >= f - 1e-6) return i;
    return table.length - 1;
}

function qFromPosition(p) { return clamp(round(Q_MIN * Math.pow(Q_MAX / Q_MIN, p / Q_STEPS), 1), Q_MIN, Q_MAX); }
function qPosition(q) { return Math.round(Q_STEPS * Math.log(clamp(q, Q_MIN, Q_MAX) / Q_MIN) / Math.log(Q_MAX / Q_MIN)); }

// ---------------------------------------------------------------- toast

let toastTimer = null;
function toast(text, kind) {
    const el = $('toast');
    el.textContent = text;
    el.className = kind || 'bad';
    el.hidden = false;
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => { el.hidden = true; }, kind === 'info' ? 3000 : 6000);
}

// ---------------------------------------------------------------- controls

// One value of the watched channel (level, a band's gain, the delay...) with
// the elements that show it.  The program's value is kept in `server`; the
// elements show it unless the user is holding or has just released one.
class Control {
    constructor(opts) {
        Object.assign(this, opts);   // name, read(data), show(value, except), param, band
        this.server = undefined;
        this.holding = false;
        this.moved = false;
        this.settleUntil = 0;
        this.want = undefined;
        this.sent = undefined;
        this.lastSentAt = -1e9;
        this.timer = null;
    }

    update(data) {
        const v = this.read(data);
        if (v === undefined) return;        // not part of this channel's message
        this.server = v;
        if (!this.busyWithUser()) this.show(v);
    }

    busyWithUser() {
        return this.holding || performance.now() < this.settleUntil;
    }

    begin() {
        this.holding = true;
        this.moved = false;
        this.sent = undefined;
    }

    // The user moved it to `value` (local echo on the other elements, paced send).
    input(value, source) {
        if (!this.holding) this.begin();
        this.moved = true;
        this.want = value;
        this.show(value, source);
        if (this.timer) return;
        const wait = this.lastSentAt + SEND_INTERVAL_MS - performance.now();
        if (wait <= 0) this.flush();
        else this.timer = setTimeout(() => { this.timer = null; this.flush(); }, wait);
    }

    // Released, or a typed value entered: the last value goes out now.
    commit(value, source) {
        if (value !== undefined) { this.want = value; this.moved = true; }
        if (this.timer) { clearTimeout(this.timer); this.timer = null; }
        if (this.moved) {
            this.show(this.want, source);
            this.flush();
        }
        this.release();
    }

    release() {
        this.holding = false;
        this.moved = false;
        this.settleUntil = performance.now() + SETTLE_MS;
        setTimeout(() => this.settle(), SETTLE_MS + 10);
    }

    settle() {
        if (this.busyWithUser() || this.server === undefined) return;
        this.show(this.server);
    }

    // A refused or wrong request: show the program's value at once.
    revert() {
        if (this.holding && this.moved) return;      // still dragging: shown on release
        this.settleUntil = 0;
        if (this.server === undefined) return;
        forceShow = true;                             // the typed box too: its value did not take
        try { this.show(this.server); } finally { forceShow = false; }
    }

    flush() {
        if (this.want === undefined || sameValue(this.want, this.sent)) return;
        this.sent = this.want;
        this.lastSentAt = performance.now();
        const msg = { type: 'set', group: state.group, channel: state.channel, param: this.param, value: this.want };
        if (this.band) msg.band = this.band;
        request(msg, this.label(), this);
    }
}

function sameValue(a, b) {
    return a === b || (typeof a === 'number' && typeof b === 'number' && Math.abs(a - b) < 1e-9);
}

const controls = [];
function addControl(opts) {
    const c = new Control(opts);
    controls.push(c);
    return c;
}

// A range input driving a control: paced sends while dragged, one on release.
function wireRange(el, control, toValue) {
    el.addEventListener('pointerdown', () => control.begin());
    el.addEventListener('input', () => control.input(toValue(Number(el.value)), el));
    el.addEventListener('change', () => control.commit(toValue(Number(el.value)), el));
    // A tap that moved nothing gives no change event: let go all the same.
    el.addEventListener('pointerup', () => setTimeout(() => { if (control.holding && !control.moved) control.release(); }, 0));
    el.addEventListener('pointercancel', () => { if (control.holding) control.commit(undefined, el); });
    el.addEventListener('blur', () => { if (control.holding) control.commit(undefined, el); });
}

// A typed value: nothing moves it while it has the focus; Enter or leaving it sends.
function wireTyped(el, control, parse) {
    let dirty = false;
    el.addEventListener('focus', () => { control.begin(); dirty = false; });
    el.addEventListener('input', () => { dirty = true; });
    const enter = () => {
        if (!dirty) return;
        dirty = false;
        const v = parse(el.value);
        if (v === undefined || (typeof v === 'number' && !isFinite(v))) {
            toast(t('invalidValue', el.getAttribute('aria-label') || ''), 'bad');
            control.holding = false;
            control.revert();
            control.begin();
            return;
        }
        control.commit(v, null);
        control.begin();          // still focused: keep later typing safe
    };
    el.addEventListener('keydown', (e) => { if (e.key === 'Enter') { e.preventDefault(); enter(); } });
    el.addEventListener('change', enter);
    el.addEventListener('blur', () => {
        enter();
        control.holding = false;
        control.moved = false;
        // Shown again a little later, so a box emptied and focused again at
        // once (as scripted input does) is not refilled under the typing.
        setTimeout(() => control.settle(), 250);
    });
}

function wireCheck(el, control, toValue) {
    el.addEventListener('change', () => { control.begin(); control.commit(toValue(el.checked), el); });
}

// A box being typed in keeps its text; a slider keeps the focus after a
// drag but follows the program again (its control decides when).
let forceShow = false;
function setValue(el, value, except) {
    if (forceShow) { el.value = value; return; }
    if (el === except) return;
    if (document.activeElement === el && el.type !== 'range') return;
    el.value = value;
}

// ---------------------------------------------------------------- building the controls

const ui = {};

function buildControls() {
    ui.level = addControl({
        param: 'level', read: (d) => typeof d.level === 'number' ? d.level : undefined,
        label: () => named('levelName'),
        show(v, except) {
            setValue($('level'), v, except);
            setValue($('level-value'), Number(v).toFixed(1), except);
        },
    });
    wireRange($('level'), ui.level, (v) => round(v, 1));
    wireTyped($('level-value'), ui.level, (s) => { const v = parseNumber(s); return isFinite(v) ? round(clamp(v, -60, 6), 1) : NaN; });

    ui.mute = addControl({
        param: 'mute', read: (d) => !!d.mute, label: () => named('muteName'),
        show(v) { $('mute').checked = !!v; updateEnabled(); },
    });
    wireCheck($('mute'), ui.mute, (c) => c);

    ui.polarity = addControl({
        param: 'polarity', read: (d) => !!d.polarity, label: () => named('polarity'),
        show(v) { $('polarity').checked = !!v; },
    });
    wireCheck($('polarity'), ui.polarity, (c) => c);

    ui.delay = addControl({
        param: 'delay', read: (d) => typeof d.delay === 'number' ? d.delay : undefined, label: () => named('delaySlider'),
        show(v, except) {
            setValue($('delay'), Math.round(v / DELAY_STEP_MS), except);
            setValue($('delay-ms'), v.toFixed(2), except);
            setValue($('delay-m'), (v * M_PER_MS).toFixed(3), except);
            setValue($('delay-ft'), (v * FT_PER_MS).toFixed(2), except);
        },
    });
    const delayMax = () => (state.data && typeof state.data.delayMax === 'number') ? state.data.delayMax : 340 * DELAY_STEP_MS;
    const delayMs = (ms) => round(clamp(ms, 0, delayMax()), 2);
    wireRange($('delay'), ui.delay, (step) => delayMs(step * DELAY_STEP_MS));
    wireTyped($('delay-ms'), ui.delay, (s) => delayMs(parseNumber(s)));
    wireTyped($('delay-m'), ui.delay, (s) => delayMs(parseNumber(s) / M_PER_MS));
    wireTyped($('delay-ft'), ui.delay, (s) => delayMs(parseNumber(s) / FT_PER_MS));

    ui.limiter = addControl({
        param: 'limiter', read: (d) => (d.limiter === null || d.limiter === undefined) ? null : d.limiter,
        label: () => named('limiter'),
        show(v, except) {
            $('limiter-off').checked = v === null;
            // Off rests at the bottom step, as in the limiter window: switching
            // on again starts from -60 dB.
            const at = v === null ? -60 : v;
            setValue($('limiter'), at, except);
            setValue($('limiter-value'), Math.round(at), except);
            updateEnabled();
        },
    });
    wireRange($('limiter'), ui.limiter, (v) => Math.round(v));
    wireTyped($('limiter-value'), ui.limiter, (s) => { const v = parseNumber(s); return isFinite(v) ? Math.round(clamp(v, -60, 3)) : NaN; });
    wireCheck($('limiter-off'), ui.limiter, (off) => off ? null : Math.round(Number($('limiter').value)));

    for (const side of ['highPass', 'lowPass']) {
        const id = side.toLowerCase();
        ui[side] = addControl({
            param: side, read: (d) => d.xover && d.xover[side] ? d.xover[side].frequency : undefined,
            label: () => named(side),
            show(v, except) {
                if (v === undefined) return;
                xoverAt[side] = tableIndex(XOVER_TABLE, v);
                updateXoverRanges();
                setValue($(id), xoverAt[side], except);
                setValue($(id + '-value'), formatFrequency(v), except);
            },
        });
        wireRange($(id), ui[side], (i) => XOVER_TABLE[i]);
        wireTyped($(id + '-value'), ui[side], (s) => parseFrequency(s));
    }

    buildPeq();
}

// The sliders that step through the tables span them.
function setupRanges() {
    for (let n = 1; n <= 5; n++)
        $('peq-' + n + '-frequency').max = FREQ_GRID.length - 1;
}

function buildPeq() {
    const box = $('peq-bands');
    for (let n = 1; n <= 5; n++) {
        const band = document.createElement('fieldset');
        band.className = 'band';
        band.id = 'peq-' + n;
        band.innerHTML =
            '<legend><span class="band-title"></span>' +
            '<label class="switch small"><input id="peq-N-flat" type="checkbox"><span class="flat-text"></span></label></legend>' +
            '<div class="prow"><span class="plabel freq-text"></span>' +
            '<input id="peq-N-frequency" type="range" min="0" max="359" step="1">' +
            '<input id="peq-N-frequency-value" class="num wide-num" type="text" inputmode="decimal" spellcheck="false"></div>' +
            '<div class="prow"><span class="plabel gain-text"></span>' +
            '<input id="peq-N-gain" type="range" min="-12" max="12" step="0.1">' +
            '<input id="peq-N-gain-value" class="num" type="number" min="-12" max="12" step="0.1" inputmode="decimal"></div>' +
            '<div class="prow"><span class="plabel q-text"></span>' +
            '<input id="peq-N-q" type="range" min="0" max="' + Q_STEPS + '" step="1">' +
            '<input id="peq-N-q-value" class="num" type="number" min="0.4" max="128" step="0.1" inputmode="decimal"></div>';
        band.querySelectorAll('[id]').forEach((el) => { el.id = el.id.replace('-N-', '-' + n + '-'); });
        box.appendChild(band);

        const at = (d) => (d.peq && d.peq[n - 1]) || {};
        const freq = addControl({
            param: 'peqFrequency', band: n, read: (d) => at(d).frequency,
            label: () => bandName(n, 'bandFreqName'),
            show(v, except) {
                if (v === undefined) return;
                setValue($('peq-' + n + '-frequency'), tableIndex(FREQ_GRID, v), except);
                setValue($('peq-' + n + '-frequency-value'), formatFrequency(v), except);
            },
        });
        wireRange($('peq-' + n + '-frequency'), freq, (i) => FREQ_GRID[i]);
        wireTyped($('peq-' + n + '-frequency-value'), freq, (s) => parseFrequency(s));

        const gain = addControl({
            param: 'peqGain', band: n, read: (d) => at(d).gain,
            label: () => bandName(n, 'bandGainName'),
            show(v, except) {
                if (v === undefined) return;
                setValue($('peq-' + n + '-gain'), v, except);
                setValue($('peq-' + n + '-gain-value'), Number(v).toFixed(1), except);
            },
        });
        wireRange($('peq-' + n + '-gain'), gain, (v) => round(v, 1));
        wireTyped($('peq-' + n + '-gain-value'), gain, (s) => { const v = parseNumber(s); return isFinite(v) ? round(clamp(v, -12, 12), 1) : NaN; });

        const q = addControl({
            param: 'peqQ', band: n, read: (d) => at(d).q,
            label: () => bandName(n, 'bandQName'),
            show(v, except) {
                if (v === undefined) return;
                setValue($('peq-' + n + '-q'), qPosition(v), except);
                setValue($('peq-' + n + '-q-value'), Number(v).toFixed(1), except);
            },
        });
        wireRange($('peq-' + n + '-q'), q, qFromPosition);
        wireTyped($('peq-' + n + '-q-value'), q, (s) => { const v = parseNumber(s); return isFinite(v) ? round(clamp(v, Q_MIN, Q_MAX), 1) : NaN; });

        const flat = addControl({
            param: 'peqFlat', band: n, read: (d) => !!at(d).flat,
            label: () => bandName(n, 'bandFlatName'),
            show(v) { $('peq-' + n + '-flat').checked = !!v; $('peq-' + n).classList.toggle('is-flat', !!v); },
        });
        wireCheck($('peq-' + n + '-flat'), flat, (c) => c);
    }
}

// Accessible names follow the language and the chosen channel.
function nameControls() {
    const label = (id, text) => { const el = $(id); if (el) el.setAttribute('aria-label', text); };
    label('level', named('levelName'));
    label('level-value', named('levelValue'));
    label('mute', named('muteName'));
    label('polarity', named('polarity'));
    label('delay', named('delaySlider'));
    label('delay-ms', named('delayMs'));
    label('delay-m', named('delayM'));
    label('delay-ft', named('delayFt'));
    label('limiter', named('limiter'));
    label('limiter-value', named('limiterValue'));
    label('limiter-off', named('limiterOffName'));
    label('highpass', named('highPass'));
    label('highpass-value', named('highPassValue'));
    label('lowpass', named('lowPass'));
    label('lowpass-value', named('lowPassValue'));
    label('programs-list', t('programsName'));
    for (let n = 1; n <= 5; n++) {
        label('peq-' + n + '-frequency', bandName(n, 'bandFreqName'));
        label('peq-' + n + '-frequency-value', bandName(n, 'bandFreqValueName'));
        label('peq-' + n + '-gain', bandName(n, 'bandGainName'));
        label('peq-' + n + '-gain-value', bandName(n, 'bandGainValueName'));
        label('peq-' + n + '-q', bandName(n, 'bandQName'));
        label('peq-' + n + '-q-value', bandName(n, 'bandQValueName'));
        label('peq-' + n + '-flat', bandName(n, 'bandFlatName'));
        const band = $('peq-' + n);
        band.querySelector('.band-title').textContent = t('band', n);
        band.querySelector('.flat-text').textContent = t('flat');
        band.querySelector('.freq-text').textContent = t('freq');
        band.querySelector('.gain-text').textContent = t('gain');
        band.querySelector('.q-text').textContent = t('q');
    }
    label('meter-input', t('meterName', t('meterIn')));
    label('meter-high', t('meterName', t('meterHigh')));
    label('meter-low', t('meterName', t('meterLow')));
    label('temperature', t('temperature'));
}

// The crossover sliders keep to the ranges the channel's window offers; on the
// low channel the two corners also bound each other.
const xoverAt = { highPass: 0, lowPass: 394 };   // table positions last shown

function updateXoverRanges() {
    const profile = XOVER_PROFILE[state.channel];
    const hp = $('highpass'), lp = $('lowpass');
    let [hpMin, hpMax] = profile.highPass;
    if (profile.lowPass) {
        let [lpMin, lpMax] = profile.lowPass;
        hpMax = Math.min(hpMax, Math.max(xoverAt.lowPass, hpMin));
        lpMin = Math.max(lpMin, Math.min(xoverAt.highPass, lpMax));
        lp.min = lpMin; lp.max = lpMax;
    }
    hp.min = hpMin; hp.max = hpMax;
    // A narrowed range may have clamped a slider: put both back where they belong.
    hp.value = xoverAt.highPass;
    lp.value = xoverAt.lowPass;
}

// ---------------------------------------------------------------- enabling

function updateEnabled() {
    const can = state.connected && state.allowChanges && !state.busy && !!state.data;
    document.querySelectorAll('#panels input').forEach((el) => { el.disabled = !can; });
    if (can) {
        const muted = $('mute').checked;
        $('level').disabled = muted;
        $('level-value').disabled = muted;
        const off = $('limiter-off').checked;
        $('limiter').disabled = off;
        $('limiter-value').disabled = off;
    }
    $('panels').classList.toggle('locked', !can);
    if (!can) {
        // A control disabled under the user's finger gets no release event:
        // let go of it here, so it follows the program again.
        for (const c of controls) {
            if (!c.holding) continue;
            c.holding = false;
            c.moved = false;
            c.settleUntil = 0;
            if (c.server !== undefined) c.show(c.server);
        }
    }
    $('group-select').disabled = !state.connected;
    $('channel-select').disabled = !state.connected;
    $('programs-list').disabled = !(state.connected && !state.busy && state.group !== null);
    document.querySelectorAll('#programs button').forEach((b) => {
        b.disabled = !(state.connected && state.allowChanges && !state.busy);
    });
    $('recall-yes').disabled = !(state.connected && state.allowChanges && !state.busy);
    $('notice-readonly').hidden = state.allowChanges || !state.connected;
}

// ---------------------------------------------------------------- rendering

let statusText = { key: 'connecting', arg: null };
function setStatus(key, arg) { statusText = { key, arg }; renderStatus(); }
function renderStatus() {
    const el = $('status');
    el.textContent = statusText.arg === null ? t(statusText.key) : t(statusText.key, statusText.arg);
    el.className = state.connected ? 'ok' : 'down';
}

function renderBusy() {
    const el = $('busy');
    el.hidden = !state.busy;
    el.textContent = state.busy ? t('busy', state.busy) : '';
}

function groupLabel(g) {
    return t('groupOption', g.group, g.caption || '');
}

let groupsShown = '';
function renderGroups() {
    // Rebuilt only when something in it changed, so an open picker stays open.
    const shown = JSON.stringify([state.lang, state.groups, state.group, state.connected]);
    if (shown === groupsShown) return;
    groupsShown = shown;
    const select = $('group-select');
    const list = $('group-list');
    select.textContent = '';
    list.textContent = '';
    for (const g of state.groups) {
        const opt = document.createElement('option');
        opt.value = String(g.group);
        opt.textContent = groupLabel(g);
        select.appendChild(opt);
        const li = document.createElement('li');
        li.id = 'group-item-' + g.group;
        li.className = g.online ? 'online' : 'offline';
        if (g.group === state.group) li.classList.add('chosen');
        const dot = document.createElement('span');
        dot.className = 'dot';
        const text = document.createElement('span');
        text.textContent = groupLabel(g) + ': ' + t(g.online ? 'online' : 'offline');
        li.append(dot, text);
        li.addEventListener('click', () => chooseGroup(g.group));
        list.appendChild(li);
    }
    if (state.group !== null) select.value = String(state.group);
    $('no-groups').hidden = state.groups.length > 0 || !state.connected;
    $('card-meters').hidden = state.group !== 10;
}

function renderChannelText() {
    $('highpass-slope').textContent = (state.data.xover && state.data.xover.highPass && state.data.xover.highPass.slope) || '';
    $('lowpass-slope').textContent = (state.data.xover && state.data.xover.lowPass && state.data.xover.lowPass.slope) || '';
}

function renderChannelLayout() {
    const blocks = CHANNEL_BLOCKS[state.channel];
    $('polarity-box').hidden = !blocks.polarity;
    $('card-delay').hidden = !blocks.delay;
    $('card-limiter').hidden = !blocks.limiter;
    $('card-peq').hidden = !blocks.peq;
    $('lowpass-box').hidden = !XOVER_PROFILE[state.channel].lowPass;
    nameControls();
}

function onChannel(msg) {
    if (msg.group !== state.group || msg.channel !== state.channel) return;
    state.data = msg;
    if (typeof msg.delayMax === 'number') {
        $('delay').max = Math.floor(msg.delayMax / DELAY_STEP_MS + 1e-6);
        ['delay-ms', 'delay-m', 'delay-ft'].forEach((id, i) => {
            $(id).max = (msg.delayMax * [1, M_PER_MS, FT_PER_MS][i]).toFixed(3);
        });
    }
    for (const c of controls) c.update(msg);
    renderChannelText();
    updateXoverRanges();
    updateEnabled();
    drawCurve();
}

function renderMeters() {
    const fresh = performance.now() - state.metersAt < METERS_STALE_MS;
    const m = fresh ? state.meters : null;
    [['meter-input', 'input'], ['meter-high', 'high'], ['meter-low', 'low']].forEach(([id, key]) => {
        const el = $(id);
        const v = m ? clamp(Math.round(Number(m[key]) || 0), 0, 8) : 0;
        if (el.childElementCount !== 8) {
            el.textContent = '';
            for (let i = 8; i >= 1; i--) {
                const seg = document.createElement('span');
                seg.className = 'seg ' + (i === 8 ? 'clip' : i >= 6 ? 'hot' : 'norm');
                seg.dataset.step = String(i);
                el.appendChild(seg);
            }
        }
        el.setAttribute('aria-valuenow', String(v));
        el.querySelectorAll('.seg').forEach((seg) => seg.classList.toggle('lit', Number(seg.dataset.step) <= v));
    });
    $('temperature').textContent = m && typeof m.temperature === 'number' ? m.temperature + '℃' : '–';
    $('meters-idle').hidden = fresh;
}

function renderPrograms() {
    const list = $('programs');
    list.textContent = '';
    const p = state.programs[state.group];
    $('programs-current').textContent = p && p.current >= 1 && p.current <= 16 ? t('currentProgram', p.current) : '';
    if (!p || !Array.isArray(p.slots)) { updateEnabled(); return; }
    for (const s of p.slots) {
        const used = s.used !== undefined ? !!s.used : !!(s.name && s.name.trim());
        const li = document.createElement('li');
        if (s.slot === p.current) li.className = 'current';
        const num = document.createElement('span');
        num.className = 'slot';
        num.textContent = String(s.slot);
        const name = document.createElement('span');
        name.className = 'pname';
        name.textContent = used ? s.name.trim() : t('emptySlot');
        li.append(num, name);
        if (used) {
            const b = document.createElement('button');
            b.type = 'button';
            b.id = 'recall-' + s.slot;
            b.textContent = t('recall');
            b.setAttribute('aria-label', t('recallName', s.slot));
            b.addEventListener('click', () => askRecall(s.slot, s.name.trim()));
            li.appendChild(b);
        }
        list.appendChild(li);
    }
    updateEnabled();
}

function askRecall(slot, name) {
    state.pendingRecall = { group: state.group, slot };
    $('recall-question').textContent = t('recallQuestion', slot, name);
    $('recall-confirm').hidden = false;
    $('recall-yes').focus();
}

function closeRecall() {
    state.pendingRecall = null;
    $('recall-confirm').hidden = true;
}

// ---------------------------------------------------------------- curve

function drawCurve() {
    const canvas = $('curve');
    const w = canvas.clientWidth, h = canvas.clientHeight;
    if (!w || !h) return;
    const dpr = window.devicePixelRatio || 1;
    if (canvas.width !== Math.round(w * dpr) || canvas.height !== Math.round(h * dpr)) {
        canvas.width = Math.round(w * dpr);
        canvas.height = Math.round(h * dpr);
    }
    const g = canvas.getContext('2d');
    g.setTransform(dpr, 0, 0, dpr, 0, 0);
    g.clearRect(0, 0, w, h);
    const left = 30, right = 10, top = 6, bottom = 18;
    const pw = w - left - right, ph = h - top - bottom;
    const dbTop = 15, dbBottom = -30;
    const lx = (f) => left + pw * Math.log(f / 20) / Math.log(1000);
    const ly = (db) => top + ph * (dbTop - clamp(db, dbBottom - 5, dbTop + 5)) / (dbTop - dbBottom);

    g.font = '10px sans-serif';
    g.lineWidth = 1;
    g.strokeStyle = '#2c3440';
    g.fillStyle = '#7d8896';
    g.textAlign = 'center';
    for (const f of [20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000]) {
        const x = Math.round(lx(f)) + 0.5;
        g.beginPath(); g.moveTo(x, top); g.lineTo(x, top + ph); g.stroke();
        g.textAlign = f === 20000 ? 'right' : f === 20 ? 'left' : 'center';
        g.fillText(f >= 1000 ? (f / 1000) + 'k' : String(f), f === 20000 ? left + pw : x, h - 5);
    }
    g.textAlign = 'right';
    for (let db = dbTop; db >= dbBottom; db -= 5) {
        const y = Math.round(ly(db)) + 0.5;
        g.strokeStyle = db === 0 ? '#4a5566' : '#2c3440';
        g.beginPath(); g.moveTo(left, y); g.lineTo(left + pw, y); g.stroke();
        if (db % 15 === 0) g.fillText(String(db), left - 4, y + 3);
    }

    const curve = state.data && state.data.curve;
    if (!curve) return;
    g.save();
    g.beginPath(); g.rect(left, top, pw, ph); g.clip();
    const trace = (points, colour) => {
        if (!Array.isArray(points) || points.length < 2) return;
        g.strokeStyle = colour;
        g.lineWidth = 2;
        g.beginPath();
        points.forEach((p, i) => {
            const x = lx(p[0]), y = ly(p[1]);
            if (i === 0) g.moveTo(x, y); else g.lineTo(x, y);
        });
        g.stroke();
    };
    trace(curve.xover, '#e0a030');
    if (CHANNEL_BLOCKS[state.channel].peq) {
        trace(curve.peq, '#37c8f0');
        // band markers at each band's frequency and gain
        (state.data.peq || []).forEach((b, i) => {
            if (!b || b.flat || typeof b.frequency !== 'number') return;
            const x = lx(b.frequency), y = ly(b.gain || 0);
            g.fillStyle = '#37c8f0';
            g.beginPath(); g.arc(x, y, 7, 0, 2 * Math.PI); g.fill();
            g.fillStyle = '#0d1117';
            g.textAlign = 'center';
            g.fillText(String(i + 1), x, y + 3.5);
        });
    }
    g.restore();
}

// ---------------------------------------------------------------- choosing

function chooseGroup(group) {
    if (state.group === group) return;
    state.group = group;
    closeRecall();
    $('group-select').value = String(group);
    watch();
    renderGroups();
    renderPrograms();
    renderMeters();
}

function watch() {
    state.data = null;
    for (const c of controls) { c.server = undefined; c.holding = false; c.settleUntil = 0; }
    renderChannelLayout();
    updateEnabled();
    drawCurve();
    if (state.group !== null && state.connected) {
        request({ type: 'watch', group: state.group, channel: state.channel }, t('watch'), null);
    }
}

// ---------------------------------------------------------------- messages

function request(msg, name, control) {
    if (!state.ws || state.ws.readyState !== WebSocket.OPEN) {
        toast(name + ': ' + t('notConnected'), 'bad');
        if (control) control.revert();
        return;
    }
    const id = state.nextId++;
    msg.id = id;
    state.requests.set(id, { name, control });
    if (state.requests.size > 500) state.requests.delete(state.requests.keys().next().value);
    state.ws.send(JSON.stringify(msg));
}

function answered(id) {
    const r = state.requests.get(id);
    state.requests.delete(id);
    return r;
}

function receive(text) {
    let msg;
    try { msg = JSON.parse(text); } catch (e) { return; }
    if (!msg || typeof msg !== 'object') return;
    switch (msg.type) {
    case 'tables':
        if (Array.isArray(msg.frequencyGrid) && msg.frequencyGrid.length > 0)
            FREQ_GRID = msg.frequencyGrid;
        if (Array.isArray(msg.crossover) && msg.crossover.length > 0)
            XOVER_TABLE = msg.crossover;
        setupRanges();
        break;
    case 'hello':
        state.programLanguage = msg.language === 'zh' ? 'zh' : 'en';
        state.allowChanges = msg.allowChanges !== false;
        applyLanguage();
        updateEnabled();
        break;
    case 'groups': {
        state.groups = Array.isArray(msg.groups) ? msg.groups : [];
        const wasBusy = state.busy;
        state.busy = typeof msg.busy === 'string' ? msg.busy : '';
        const known = state.groups.some((g) => g.group === state.group);
        if (!known) {
            state.group = state.groups.length ? state.groups[0].group : null;
            watch();
        }
        renderGroups();
        renderBusy();
        updateEnabled();
        if (wasBusy && !state.busy) for (const c of controls) c.settle();
        break;
    }
    case 'channel':
        onChannel(msg);
        break;
    case 'meters':
        if (msg.group === state.group) {
            state.meters = msg;
            state.metersAt = performance.now();
            renderMeters();
        }
        break;
    case 'programs':
        state.programs[msg.group] = msg;
        if (msg.group === state.group) renderPrograms();
        break;
    case 'ack':
        answered(msg.id);
        break;
    case 'refused': {
        const r = answered(msg.id);
        toast(t('refused', r ? r.name : '#' + msg.id, msg.reason || ''), 'bad');
        if (r && r.control) r.control.revert();
        break;
    }
    case 'error': {
        const r = typeof msg.id === 'number' ? answered(msg.id) : null;
        toast(r ? t('error', r.name, msg.message || '') : t('errorPlain', msg.message || ''), 'bad');
        if (r && r.control) r.control.revert();
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------- connection

function connect() {
    clearTimeout(state.retryTimer);
    setStatus('connecting', null);
    const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
    let ws;
    try { ws = new WebSocket(scheme + '//' + location.host + '/ws'); } catch (e) { scheduleReconnect(); return; }
    state.ws = ws;
    ws.addEventListener('open', () => {
        state.connected = true;
        state.retryDelay = 500;
        setStatus('connected', null);
        state.requests.clear();
        if (state.group !== null) watch();
        updateEnabled();
    });
    ws.addEventListener('message', (e) => { if (typeof e.data === 'string') receive(e.data); });
    ws.addEventListener('close', () => {
        if (state.ws !== ws) return;
        state.ws = null;
        state.connected = false;
        state.data = null;
        for (const c of controls) { c.holding = false; c.settleUntil = 0; }
        updateEnabled();
        renderGroups();
        // The session may have ended (new code, remote switched off): ask first.
        fetch('/session', { credentials: 'same-origin', cache: 'no-store' })
            .then((r) => { if (r.status === 401) showLogin(); else scheduleReconnect(); })
            .catch(() => scheduleReconnect());
    });
}

function scheduleReconnect() {
    const delay = state.retryDelay;
    state.retryDelay = Math.min(state.retryDelay * 2, 10000);
    let left = Math.ceil(delay / 1000);
    setStatus('reconnecting', left);
    const started = Date.now();
    const tick = () => {
        const remaining = delay - (Date.now() - started);
        if (remaining <= 0) { connect(); return; }
        const secs = Math.ceil(remaining / 1000);
        if (secs !== left) { left = secs; setStatus('reconnecting', left); }
        state.retryTimer = setTimeout(tick, Math.min(250, remaining));
    };
    state.retryTimer = setTimeout(tick, Math.min(250, delay));
}

// ---------------------------------------------------------------- login

let lockTimer = null;

function showLogin(message) {
    $('app').hidden = true;
    $('login').hidden = false;
    setStatus('notConnected', null);
    if (message) $('login-message').textContent = message;
    $('login-code').focus();
}

function showApp() {
    $('login').hidden = true;
    $('app').hidden = false;
    $('login-message').textContent = '';
    drawCurve();
    connect();
}

function lockedOut(seconds) {
    clearInterval(lockTimer);
    let left = Math.max(1, Math.ceil(seconds));
    const show = () => { $('login-message').textContent = t('lockedOut', left); };
    show();
    $('login-submit').disabled = true;
    lockTimer = setInterval(() => {
        left -= 1;
        if (left <= 0) {
            clearInterval(lockTimer);
            $('login-submit').disabled = false;
            $('login-message').textContent = '';
        } else {
            show();
        }
    }, 1000);
}

function login(code) {
    $('login-submit').disabled = true;
    return fetch('/login', {
        method: 'POST',
        credentials: 'same-origin',
        cache: 'no-store',
        headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
        body: 'code=' + encodeURIComponent(code),
    }).then((r) => {
        $('login-submit').disabled = false;
        if (r.status === 204 || r.status === 200) { showApp(); return; }
        if (r.status === 429) {
            return r.json().catch(() => ({})).then((j) => {
                showLogin();
                lockedOut(Number(j.retryAfter) || 60);
            });
        }
        showLogin(r.status === 403 ? t('wrongCode') : t('loginFailed', r.status));
        $('login-code').select();
    }).catch(() => {
        $('login-submit').disabled = false;
        showLogin(t('loginFailed', t('notConnected')));
    });
}

function start() {
    buildControls();
    applyLanguage();
    renderChannelLayout();
    renderMeters();
    updateEnabled();

    // A code in the address (#code=...) came from the QR code: take it out of
    // the address bar and the history at once, then use it.
    let code = null;
    const m = /(?:^#|&)code=([^&]*)/.exec(location.hash);
    if (m) {
        try { code = decodeURIComponent(m[1]); } catch (e) { code = m[1]; }
        history.replaceState(null, '', location.pathname + location.search);
    }

    $('login-form').addEventListener('submit', (e) => {
        e.preventDefault();
        const value = $('login-code').value.trim();
        if (value) login(value);
    });
    $('lang-toggle').addEventListener('click', () => {
        const next = state.lang === 'zh' ? 'en' : 'zh';
        state.userLanguage = next === state.programLanguage ? null : next;
        try {
            // Choosing the program's own language means: follow the program again.
            if (next === state.programLanguage) localStorage.removeItem('sorvane-remote-language');
            else localStorage.setItem('sorvane-remote-language', next);
        } catch (e) { /* no storage: the choice lasts for this page */ }
        applyLanguage();
    });
    $('group-select').addEventListener('change', (e) => chooseGroup(Number(e.target.value)));
    $('channel-select').addEventListener('change', (e) => {
        state.channel = Number(e.target.value);
        closeRecall();
        watch();
    });
    $('programs-list').addEventListener('click', () => {
        if (state.group !== null) request({ type: 'programs', group: state.group }, t('programsName'), null);
    });
    $('recall-yes').addEventListener('click', () => {
        const r = state.pendingRecall;
        closeRecall();
        if (!r) return;
        request({ type: 'recall', group: r.group, slot: r.slot }, t('recallName', r.slot), null);
        toast(t('recallStarted', r.slot), 'info');
    });
    $('recall-no').addEventListener('click', closeRecall);
    window.addEventListener('resize', drawCurve);
    setInterval(() => { if (state.group === 10) renderMeters(); }, 1000);

    fetch('/session', { credentials: 'same-origin', cache: 'no-store' })
        .then((r) => {
            if (r.status === 200 || r.status === 204) showApp();
            else if (code) login(code);
            else showLogin();
        })
        .catch(() => { if (code) login(code); else showLogin(); });
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
else start();

})();

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Development stand-in for the program's remote server, to look at the page.

Serves src/remote/page with the same security headers, answers /session and
/login (code ABCDE-FGHJK) and speaks the page's JSON protocol over /ws with
canned groups and a channel it keeps in memory.  Standard library only; not
part of the program or its tests.

    python3 tests/remote/pagemock/mock_server.py --port 8099 [--open] [--language zh]
        [--read-only] [--busy "Online"]
"""
import argparse
import base64
import cmath
import hashlib
import json
import math
import os
import select
import socket
import struct
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'src', 'remote', 'page')
CODE = 'ABCDEFGHJK'
TOKEN = 'mock0123456789abcdef0123456789ab'
ARGS = None
WRONG = {'count': 0, 'until': 0.0}

SLOPES = ["Flat", "6dB Butterworth", "12dB/0.5", "12dB/0.6", "12dB/0.7", "12dB/0.8", "12dB/1.0",
          "12dB/1.2", "12dB/1.5", "12dB/2.0", "12dB Bessel", "12dB Butterworth", "18dB Butterworth",
          "24dB Butterworth", "24dB Link-Riley"]


def fresh_channel(ch):
    return {
        'level': -3.5 if ch == 2 else 0.0, 'mute': False, 'polarity': ch == 3,
        'delay': 1.25 if ch == 2 else 0.0, 'delayMax': 7.08,
        'limiter': -10.0 if ch == 2 else None,
        'peq': [{'frequency': f, 'gain': g, 'q': q, 'flat': fl} for f, g, q, fl in
                [(80.3, 3.0, 1.0, False), (250, -2.5, 2.0, False), (1000, 0.0, 3.0, True),
                 (3000, -4.0, 4.0, False), (12100, 2.0, 0.7, False)]],
        'xover': {'highPass': {'frequency': 1000.0 if ch == 2 else 35.1, 'slope': SLOPES[14]},
                  'lowPass': {'frequency': 20200.0 if ch != 3 else 1000.0, 'slope': SLOPES[14]}},
    }


STATE = {
    'lock': threading.Lock(),
    'channels': {(g, c): fresh_channel(c) for g in (1, 10) for c in (1, 2, 3)},
    'busy': '',
    'clients': [],
}


def peaking_db(f, fc, gain, q, fs=48000.0):
    a = 10 ** (gain / 40)
    w0 = 2 * math.pi * fc / fs
    alpha = math.sin(w0) / (2 * q)
    b = [1 + alpha * a, -2 * math.cos(w0), 1 - alpha * a]
    d = [1 + alpha / a, -2 * math.cos(w0), 1 - alpha / a]
    z = cmath.exp(-1j * 2 * math.pi * f / fs)
    h = (b[0] + b[1] * z + b[2] * z * z) / (d[0] + d[1] * z + d[2] * z * z)
    return 20 * math.log10(abs(h))


def curves(ch, data):
    points_f = [20 * 1000 ** (i / 149) for i in range(150)]
    peq = []
    xo = []
    for f in points_f:
        db = sum(peaking_db(f, b['frequency'], b['gain'], b['q']) for b in data['peq'] if not b['flat'])
        peq.append([round(f, 2), round(db, 2)])
        hp = data['xover']['highPass']['frequency']
        lp = data['xover']['lowPass']['frequency']
        x = 10 * math.log10(1 / (1 + (hp / f) ** 8))
        if ch == 3:
            x += 10 * math.log10(1 / (1 + (f / lp) ** 8))
        xo.append([round(f, 2), round(x, 2)])
    return {'peq': peq, 'xover': xo}


def groups_message():
    return {'type': 'groups', 'busy': STATE['busy'], 'groups': [
        {'group': 1, 'caption': 'ID 1-32', 'online': True, 'single': False, 'members': [3, 7, 12]},
        {'group': 2, 'caption': 'ID 33-64', 'online': False, 'single': False, 'members': []},
        {'group': 10, 'caption': 'ID 5', 'online': True, 'single': True, 'members': [5]},
    ]}


def channel_message(g, c):
    data = STATE['channels'][(g, c)]
    msg = {'type': 'channel', 'group': g, 'channel': c}
    msg.update(json.loads(json.dumps(data)))
    msg['curve'] = curves(c, data)
    return msg


class Client:
    def __init__(self, sock):
        self.sock = sock
        self.wlock = threading.Lock()
        self.watch = None

    def send(self, obj):
        data = json.dumps(obj, ensure_ascii=False).encode()
        head = bytearray([0x81])
        if len(data) < 126:
            head.append(len(data))
        elif len(data) < 65536:
            head.append(126)
            head += struct.pack('>H', len(data))
        else:
            head.append(127)
            head += struct.pack('>Q', len(data))
        with self.wlock:
            try:
                self.sock.sendall(bytes(head) + data)
            except OSError:
                pass


def broadcast(obj):
    for cl in list(STATE['clients']):
        cl.send(obj)


def broadcast_channel(g, c):
    for cl in list(STATE['clients']):
        if cl.watch == (g, c):
            cl.send(channel_message(g, c))


def run_operation(title, seconds, then):
    def work():
        STATE['busy'] = title
        broadcast(groups_message())
        time.sleep(seconds)
        STATE['busy'] = ''
        then()
        broadcast(groups_message())
    threading.Thread(target=work, daemon=True).start()


def handle(client, text):
    if ARGS.log:
        with open(ARGS.log, 'a') as f:
            f.write('%.3f %s\n' % (time.time(), text))
    try:
        msg = json.loads(text)
    except ValueError:
        client.send({'type': 'error', 'id': None, 'message': 'not JSON'})
        return
    mid = msg.get('id')
    kind = msg.get('type')
    if kind == 'watch':
        client.watch = (msg['group'], msg['channel'])
        client.send({'type': 'ack', 'id': mid})
        client.send(channel_message(*client.watch))
    elif kind == 'set':
        if ARGS.read_only:
            client.send({'type': 'refused', 'id': mid, 'reason': 'changes not allowed'})
            return
        if STATE['busy']:
            client.send({'type': 'refused', 'id': mid, 'reason': 'Busy: ' + STATE['busy']})
            return
        key = (msg['group'], msg['channel'])
        data = STATE['channels'][key]
        p, v = msg['param'], msg['value']
        if p in ARGS.refuse:
            client.send({'type': 'refused', 'id': mid, 'reason': 'group offline'})
            return
        if p == 'level' and not (-60 <= v <= 6):
            client.send({'type': 'error', 'id': mid, 'message': 'level out of range'})
            return
        if p in ('level', 'mute', 'polarity', 'delay', 'limiter'):
            data[p] = v
        elif p.startswith('peq'):
            band = data['peq'][msg['band'] - 1]
            if p == 'peqGain' and ARGS.snap_gain:
                v = float(round(v))
            band[{'peqFrequency': 'frequency', 'peqGain': 'gain', 'peqQ': 'q', 'peqFlat': 'flat'}[p]] = v
        elif p in ('highPass', 'lowPass'):
            data['xover'][p]['frequency'] = v
        client.send({'type': 'ack', 'id': mid})
        broadcast_channel(*key)
    elif kind == 'programs':
        g = msg['group']
        client.send({'type': 'ack', 'id': mid})
        names = ['Main L', 'Main R', 'Delay row', 'Speech', '', 'Band live'] + [''] * 10
        run_operation('Read programs', 1.0, lambda: broadcast({
            'type': 'programs', 'group': g, 'current': 2,
            'slots': [{'slot': i + 1, 'name': n} for i, n in enumerate(names)]}))
    elif kind == 'recall':
        client.send({'type': 'ack', 'id': mid})
        run_operation('Recall program', 2.0, lambda: None)
    else:
        client.send({'type': 'error', 'id': mid, 'message': 'unknown type'})


def read_frame(sock):
    def exact(n):
        buf = b''
        while len(buf) < n:
            chunk = sock.recv(n - len(buf))
            if not chunk:
                raise ConnectionError
            buf += chunk
        return buf
    b1, b2 = exact(2)
    op = b1 & 0x0F
    n = b2 & 0x7F
    if n == 126:
        n = struct.unpack('>H', exact(2))[0]
    elif n == 127:
        n = struct.unpack('>Q', exact(8))[0]
    mask = exact(4) if b2 & 0x80 else b'\0\0\0\0'
    data = bytes(c ^ mask[i % 4] for i, c in enumerate(exact(n)))
    return op, data


class Handler(BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, fmt, *args):
        pass

    def headers_common(self):
        self.send_header('Content-Security-Policy', "default-src 'self'; connect-src 'self'")
        self.send_header('X-Content-Type-Options', 'nosniff')
        self.send_header('Referrer-Policy', 'no-referrer')
        self.send_header('Cache-Control', 'no-store')

    def reply(self, code, body=b'', ctype='application/json', extra=()):
        self.send_response(code)
        self.headers_common()
        for k, v in extra:
            self.send_header(k, v)
        self.send_header('Content-Type', ctype)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def logged_in(self):
        return ARGS.open or ('sorvane_session=' + TOKEN) in (self.headers.get('Cookie') or '')

    def do_GET(self):
        path = self.path.split('?')[0]
        files = {'/': ('index.html', 'text/html; charset=utf-8'),
                 '/index.html': ('index.html', 'text/html; charset=utf-8'),
                 '/remote.js': ('remote.js', 'text/javascript; charset=utf-8'),
                 '/remote.css': ('remote.css', 'text/css; charset=utf-8')}
        if path in files:
            name, ctype = files[path]
            with open(os.path.join(PAGE, name), 'rb') as f:
                self.reply(200, f.read(), ctype)
        elif path == '/session':
            self.reply(200 if self.logged_in() else 401)
        elif path == '/ws':
            self.websocket()
        else:
            self.reply(404)

    def do_POST(self):
        if self.path != '/login':
            self.reply(404)
            return
        body = self.rfile.read(int(self.headers.get('Content-Length') or 0)).decode()
        code = ''
        for part in body.split('&'):
            if part.startswith('code='):
                from urllib.parse import unquote_plus
                code = unquote_plus(part[5:])
        if time.time() < WRONG['until']:
            self.reply(429, json.dumps({'error': 'locked', 'retryAfter': int(WRONG['until'] - time.time()) + 1}).encode())
            return
        if code.upper().replace('-', '').replace(' ', '') == CODE:
            WRONG['count'] = 0
            self.reply(204, b'', extra=[('Set-Cookie', 'sorvane_session=%s; HttpOnly; SameSite=Strict; Path=/' % TOKEN)])
            return
        WRONG['count'] += 1
        if WRONG['count'] >= 5:
            WRONG['until'] = time.time() + 30
            WRONG['count'] = 0
        self.reply(403, b'{"error":"wrong code"}')

    def websocket(self):
        origin_ok = self.headers.get('Origin') == 'http://' + (self.headers.get('Host') or '')
        if not self.logged_in() or not origin_ok or 'websocket' not in (self.headers.get('Upgrade') or '').lower():
            self.reply(403)
            return
        key = self.headers['Sec-WebSocket-Key']
        accept = base64.b64encode(hashlib.sha1((key + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').encode()).digest()).decode()
        self.send_response(101)
        self.send_header('Upgrade', 'websocket')
        self.send_header('Connection', 'Upgrade')
        self.send_header('Sec-WebSocket-Accept', accept)
        self.end_headers()
        self.wfile.flush()
        sock = self.connection
        client = Client(sock)
        STATE['clients'].append(client)
        client.send({'type': 'hello', 'language': ARGS.language, 'allowChanges': not ARGS.read_only})
        client.send(groups_message())
        tick = 0
        try:
            while True:
                ready, _, _ = select.select([sock], [], [], 0.25)
                if ready:
                    op, data = read_frame(sock)
                    if op == 8:
                        break
                    if op == 1:
                        with STATE['lock']:
                            handle(client, data.decode('utf-8', 'replace'))
                tick += 1
                if client.watch and client.watch[0] == 10:
                    client.send({'type': 'meters', 'group': 10, 'input': 3 + tick % 4,
                                 'high': 2 + tick % 6, 'low': 5 + tick % 4, 'temperature': 41})
        except (ConnectionError, OSError):
            pass
        finally:
            STATE['clients'].remove(client)


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument('--port', type=int, default=8099)
    ap.add_argument('--open', action='store_true', help='every request counts as logged in')
    ap.add_argument('--language', default='en', choices=['en', 'zh'])
    ap.add_argument('--read-only', action='store_true')
    ap.add_argument('--busy', default='')
    ap.add_argument('--refuse', action='append', default=[], help='answer "refused" to sets of this param')
    ap.add_argument('--snap-gain', action='store_true', help='store PEQ gains as whole dB, like a server that snaps')
    ap.add_argument('--log', default='', help='append every message from a page to this file')
    ARGS = ap.parse_args()
    STATE['busy'] = ARGS.busy
    ThreadingHTTPServer(('127.0.0.1', ARGS.port), Handler).serve_forever()


if __name__ == '__main__':
    main()

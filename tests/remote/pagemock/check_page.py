#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the remote page against mock_server.py in headless chromium and
prints what it sees; a development aid for looking at the page, not a test
of the program.

    python3 tests/remote/pagemock/mock_server.py --port 8099 --log /tmp/mock-in.log &
    /usr/bin/python3 tests/remote/pagemock/check_page.py http://127.0.0.1:8099 /tmp/mock-in.log
"""
import json
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

BASE = sys.argv[1] if len(sys.argv) > 1 else 'http://127.0.0.1:8099'
LOG = sys.argv[2] if len(sys.argv) > 2 else '/tmp/mock-in.log'


def sent():
    try:
        with open(LOG) as f:
            return [json.loads(line.split(' ', 1)[1]) for line in f if line.strip()]
    except FileNotFoundError:
        return []


def main():
    opts = webdriver.ChromeOptions()
    opts.binary_location = '/usr/bin/chromium'
    for a in ('--headless', '--no-sandbox', '--disable-gpu', '--window-size=360,740'):
        opts.add_argument(a)
    d = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=opts)
    wait = WebDriverWait(d, 10)
    el = lambda i: d.find_element(By.ID, i)
    try:
        d.get(BASE + '/#code=WRONG-CODE0')
        wait.until(lambda _: el('login-message').text)
        print('wrong code ->', el('login-message').text, '| url', d.current_url)
        el('login-code').clear()
        el('login-code').send_keys('abcde-fghjk', Keys.ENTER)
        wait.until(lambda _: el('app').is_displayed() and 'Connected' in el('status').text)
        wait.until(lambda _: el('peq-2-gain-value').get_attribute('value') != '')
        print('logged in, status', el('status').text, '| band 2 gain', el('peq-2-gain-value').get_attribute('value'))

        before = len(sent())
        slider = el('peq-2-gain')
        d.execute_script('arguments[0].scrollIntoView({block:"center"})', slider)
        chain = ActionChains(d).click_and_hold(slider)
        for _ in range(12):
            chain.move_by_offset(6, 0).pause(0.02)
        chain.release().perform()
        time.sleep(0.8)
        sets = [m for m in sent()[before:] if m.get('type') == 'set']
        print('drag sent', len(sets), 'sets, values', [m['value'] for m in sets])
        print('after release shows', el('peq-2-gain-value').get_attribute('value'), 'slider', slider.get_attribute('value'))

        box = el('level-value')
        d.execute_script('arguments[0].scrollIntoView({block:"center"})', box)
        box.clear()
        box.send_keys('-12.5', Keys.ENTER)
        time.sleep(0.5)
        print('typed level ->', [m for m in sent() if m.get('param') == 'level'][-1:], '| slider', el('level').get_attribute('value'))
        box.clear()
        box.send_keys('99', Keys.ENTER)
        time.sleep(0.5)
        print('typed 99 ->', [m for m in sent() if m.get('param') == 'level'][-1:])

        ms = el('delay-m')
        d.execute_script('arguments[0].scrollIntoView({block:"center"})', ms)
        ms.clear()
        ms.send_keys('1', Keys.ENTER)
        time.sleep(0.6)
        ms.send_keys(Keys.TAB)
        time.sleep(0.6)
        print('typed 1 m ->', [m for m in sent() if m.get('param') == 'delay'][-1:],
              '| ms', el('delay-ms').get_attribute('value'), 'ft', el('delay-ft').get_attribute('value'))

        el('limiter-off').find_element(By.XPATH, '..').click()
        time.sleep(0.5)
        print('limiter off ->', [m for m in sent() if m.get('param') == 'limiter'][-1:], '| slider disabled', not el('limiter').is_enabled())

        Select(el('group-select')).select_by_value('10')
        wait.until(lambda _: el('meter-high').get_attribute('aria-valuenow') != '0')
        time.sleep(0.5)
        print('group 10 meters', [el('meter-' + k).get_attribute('aria-valuenow') for k in ('input', 'high', 'low')], el('temperature').text)

        el('programs-list').click()
        wait.until(lambda _: el('busy').is_displayed())
        print('busy banner:', el('busy').text, '| level disabled', not el('level').is_enabled())
        wait.until(lambda _: d.find_elements(By.ID, 'recall-3'))
        wait.until(lambda _: not el('busy').is_displayed())
        print('programs:', [li.text.replace('\n', ' ') for li in d.find_elements(By.CSS_SELECTOR, '#programs li')][:7])
        b = el('recall-3')
        d.execute_script('arguments[0].scrollIntoView({block:"center"})', b)
        b.click()
        print('confirm:', el('recall-question').text)
        el('recall-yes').click()
        time.sleep(0.3)
        print('recall ->', [m for m in sent() if m.get('type') == 'recall'][-1:], '| toast', el('toast').text)
        wait.until(lambda _: not el('busy').is_displayed())

        # A refused set is shown, naming the control.
        Select(el('channel-select')).select_by_value('3')
        time.sleep(0.5)
        print('low channel: lowpass shown', el('lowpass').is_displayed(), 'hp', el('highpass-value').get_attribute('value'), 'lp', el('lowpass-value').get_attribute('value'))
        el('lang-toggle').click()
        time.sleep(0.2)
        print('chinese: status', el('status').text, '| gain aria', el('peq-1-gain').get_attribute('aria-label'))
        d.save_screenshot('/tmp/shots/check-end.png')
        logs = d.get_log('browser') if hasattr(d, 'get_log') else []
        print('console:', [l['message'] for l in logs])
    finally:
        d.quit()


if __name__ == '__main__':
    main()

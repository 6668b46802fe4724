#!/usr/bin/env python3
"""Collect the tables, columns and routines that SQL texts refer to.

Reads Markdown or text documents, takes every double-quoted text that looks
like SQL, and prints, per table (or selectable procedure), the columns that
the statements read or write.  Used to check sql/create.sql for
completeness:  sqlrefs.py DOC... [--check sql/create.sql]
"""
import argparse
import collections
import re
import sys

PREFIXES = r'(?:adm|apr|tpl|msr|stw|enu|srv|repair|speed|bld|get|set|convert)_'
IDENT = r'[A-Za-z_][A-Za-z0-9_$]*'
KEYWORDS = set('''select from where and or not null is in on join left right inner outer full
as by order group having union all distinct first skip case when then else end cast coalesce
insert into values update set delete returning matching exists between like containing
starting with desc asc count sum min max avg abs iif extract year month day current_date
current_timestamp date timestamp integer bigint smallint varchar char double precision float
numeric decimal blob rows nulls last lower upper trim substring position list maxvalue minvalue
round floor ceiling sign true false execute procedure block begin declare variable do suspend
into for if returns return'''.split())

def sql_texts(paths):
    for path in paths:
        text = open(path, encoding='utf-8').read()
        for m in re.finditer(r'"([^"\n]{6,})"', text):
            s = m.group(1)
            if re.search(r'\b(select|insert\s+into|update|delete\s+from|from|join)\b', s, re.I):
                yield s
        # prose such as `ADM_WAY.CODE`
        for m in re.finditer(r'`(' + PREFIXES + r'[A-Za-z0-9_]*)\.(' + IDENT + r')`', text, re.I):
            yield 'select x.%s from %s x' % (m.group(2), m.group(1))

def analyse(stmt, refs):
    s = re.sub(r"'[^']*'", "''", stmt)
    s = re.sub(r'%[A-Za-z0-9_]+%', '0', s)
    aliases = {}
    tables = []
    for m in re.finditer(r'\b(from|join|update|into)\s+(' + IDENT + r')\s*(\()?\s*(?:as\s+)?(' + IDENT + r')?',
                         s, re.I):
        name = m.group(2).lower()
        if name in KEYWORDS or not re.match(PREFIXES, name, re.I):
            continue
        tables.append(name)
        refs.setdefault(name, set())
        alias = m.group(4)
        if alias and alias.lower() not in KEYWORDS:
            aliases[alias.lower()] = name
        aliases[name] = name
        if m.group(1).lower() == 'into':
            cols = re.match(r'\s*\(([^)]*)\)', s[m.end(2):])
            if cols:
                for c in cols.group(1).split(','):
                    c = c.strip().lower()
                    if re.fullmatch(IDENT, c):
                        refs[name].add(c)
        if m.group(1).lower() == 'update':
            rest = s[m.end(2):]
            sm = re.search(r'\bset\b(.*?)(\bwhere\b|$)', rest, re.I | re.S)
            if sm:
                for c in re.findall(r'(' + IDENT + r')\s*=', sm.group(1)):
                    refs[name].add(c.lower())
    for a, c in re.findall(r'\b(' + IDENT + r')\.(' + IDENT + r')\b', s):
        t = aliases.get(a.lower())
        if t:
            refs[t].add(c.lower())
    if len(set(tables)) == 1:
        t = tables[0]
        sel = re.match(r'\s*select\s+(?:first\s+\d+\s+)?(?:distinct\s+)?(.*?)\bfrom\b', s, re.I | re.S)
        parts = [sel.group(1)] if sel else []
        wm = re.search(r'\bwhere\b(.*)', s, re.I | re.S)
        if wm:
            parts.append(wm.group(1))
        for part in parts:
            for c in re.findall(r'(?<![.\w])(' + IDENT + r')(?![\w(.])', part):
                cl = c.lower()
                if cl not in KEYWORDS and not cl.isdigit() and cl not in aliases:
                    refs[t].add(cl)


def column_tables(paths, refs):
    """Markdown tables that list the columns of a table named just before them."""
    for path in paths:
        current = None
        for line in open(path, encoding='utf-8'):
            if line.startswith('|'):
                if not current:
                    continue
                cells = line.strip().strip('|').split('|')
                for cell in cells[:2]:
                    names = re.findall(r'`([a-z][a-z0-9_]*)`', cell)
                    rest = re.sub(r'`[a-z][a-z0-9_]*`|[ ,.]|and|\(|\)', '', cell)
                    if names and not rest:
                        for n in names:
                            if not re.match(PREFIXES + r'.*(?<!_id)$', n) or n.startswith('speed'):
                                refs.setdefault(current, set()).add(n)
                        break
                continue
            if line.strip():
                found = re.findall(r'`(' + PREFIXES + r'[a-z0-9_]*)`', line, re.I)
                found = [f.lower() for f in found if not f.lower().endswith('_id')]
                current = found[-1] if found else None

def created_columns(path):
    text = open(path, encoding='utf-8').read()
    result = {}
    for m in re.finditer(r'create\s+table\s+(' + IDENT + r')\s*\((.*?)\n\);', text, re.I | re.S):
        cols = set()
        for line in m.group(2).split('\n'):
            cm = re.match(r'\s*(' + IDENT + r')\s', line)
            if cm and cm.group(1).lower() not in ('constraint', 'primary', 'unique', 'foreign', 'check'):
                cols.add(cm.group(1).lower())
        result[m.group(1).lower()] = cols
    for m in re.finditer(r'create\s+(?:or\s+alter\s+)?(?:procedure|view)\s+(' + IDENT + r')\s*(?:\(.*?\))?\s*(?:returns\s*\((.*?)\))?\s*as\b',
                         text, re.I | re.S):
        cols = set()
        for part in (m.group(2) or '').split(','):
            cm = re.match(r'\s*(' + IDENT + r')', part)
            if cm:
                cols.add(cm.group(1).lower())
        result[m.group(1).lower()] = cols
    return result

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('docs', nargs='+')
    ap.add_argument('--check')
    ap.add_argument('--tables', action='store_true', help='also read column tables of the documents')
    args = ap.parse_args()
    refs = {}
    for stmt in sql_texts(args.docs):
        analyse(stmt, refs)
    if args.tables:
        column_tables(args.docs, refs)
    if not args.check:
        for t in sorted(refs):
            print('%s: %s' % (t, ' '.join(sorted(refs[t]))))
        return 0
    have = created_columns(args.check)
    missing = 0
    for t in sorted(refs):
        if t not in have:
            print('missing table %s (%s)' % (t, ' '.join(sorted(refs[t]))))
            missing += 1
            continue
        lack = sorted(c for c in refs[t] if c not in have[t] and c != 'rdb$db_key')
        if lack:
            print('%s lacks: %s' % (t, ' '.join(lack)))
            missing += 1
    return 1 if missing else 0

if __name__ == '__main__':
    sys.exit(main())

// The People API's types as Google's own Node client declares them, read from its type
// definitions, and a check that an answer holds no key those types lack and no value of the
// wrong JSON type. The declarations are the reference: a server answer that passes here is one
// Google's client was written to read.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';

const require = createRequire(import.meta.url);

function declarationText() {
    const main = require.resolve('@googleapis/people');
    return readFileSync(join(dirname(main), 'v1.d.ts'), 'utf8');
}

// One member's declared type, folded onto one line: "string | null", "Schema$Name[]",
// "{ [key: string]: Schema$Person; } | null", "Array<{ [key: string]: any; }> | null".
function parseType(text) {
    const type = text.replace(/\s+/g, ' ').replace(/ \| null$/, '').trim();
    let match;
    if ((match = /^\{ \[key: string\]: (\S+); \}$/.exec(type)))
        return { kind: 'map', of: parseType(match[1]) };
    if (/^Array<\{ \[key: string\]: any; \}>$/.test(type))
        return { kind: 'array', of: { kind: 'any' } };
    if (type.endsWith('[]'))
        return { kind: 'array', of: parseType(type.slice(0, -2)) };
    if (type.startsWith('Schema$'))
        return { kind: 'schema', name: type };
    if (['string', 'number', 'boolean', 'any'].includes(type))
        return { kind: type };
    throw new Error(`unread type in the reference: ${type}`);
}

// Each "export interface Schema$X { ... }" with its members and their types.
export function loadSchemas() {
    const lines = declarationText().split('\n');
    const schemas = new Map();
    let current = null;
    let pending = null;
    let depth = 0;
    for (const raw of lines) {
        const line = raw.trim();
        if (!current) {
            const open = /^export interface (Schema\$\w+) \{$/.exec(line);
            if (open) {
                current = new Map();
                schemas.set(open[1], current);
            }
            continue;
        }
        if (line.startsWith('/**') || line.startsWith('*'))
            continue;
        if (pending) {
            pending.text += ' ' + line;
            depth += (line.match(/[{<]/g) || []).length - (line.match(/[}>]/g) || []).length;
            if (depth === 0) {
                current.set(pending.name, parseType(pending.text.replace(/;$/, '')));
                pending = null;
            }
            continue;
        }
        if (line === '}') {
            current = null;
            continue;
        }
        const member = /^(\w+)\?: (.*)$/.exec(line);
        if (!member)
            continue;
        depth = (member[2].match(/[{<]/g) || []).length - (member[2].match(/[}>]/g) || []).length;
        if (depth === 0)
            current.set(member[1], parseType(member[2].replace(/;$/, '')));
        else
            pending = { name: member[1], text: member[2] };
    }
    return schemas;
}

// Every way `value` departs from `type`, as "path: what" lines; none when it conforms.
export function departures(schemas, type, value, path = '$') {
    if (value === null)
        return [];
    switch (type.kind) {
    case 'any':
        return [];
    case 'string':
    case 'number':
    case 'boolean':
        return typeof value === type.kind ? [] : [`${path}: ${JSON.stringify(value)} is no ${type.kind}`];
    case 'array':
        if (!Array.isArray(value))
            return [`${path}: not a list`];
        return value.flatMap((item, i) => departures(schemas, type.of, item, `${path}[${i}]`));
    case 'map':
        if (typeof value !== 'object' || Array.isArray(value))
            return [`${path}: not an object`];
        return Object.entries(value).flatMap(([key, item]) =>
            departures(schemas, type.of, item, `${path}[${JSON.stringify(key)}]`));
    case 'schema': {
        const members = schemas.get(type.name);
        if (!members)
            throw new Error(`the reference has no ${type.name}`);
        if (typeof value !== 'object' || Array.isArray(value))
            return [`${path}: not an object (${type.name})`];
        return Object.entries(value).flatMap(([key, item]) => {
            const member = members.get(key);
            if (!member)
                return [`${path}.${key}: not a member of ${type.name}`];
            return departures(schemas, member, item, `${path}.${key}`);
        });
    }
    }
    throw new Error(`unknown kind ${type.kind}`);
}

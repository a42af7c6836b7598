// Google's own Node clients against the loopback server: sign-in through OAuth2Client, every
// People method Tolvane uses, each answer held against the client's declared types, and the
// requests Google refuses refused as Google does. The server must not drift into a dialect of
// its own that only Tolvane's client speaks.
//   GDATA_SERVER=<path of gdata-server> node --test people.test.mjs
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { after, before, describe, test } from 'node:test';

import { people as peopleApi } from '@googleapis/people';
import { CodeChallengeMethod, OAuth2Client } from 'google-auth-library';

import { departures, loadSchemas } from './referencetypes.mjs';

const kAccount = 'demo@example.com';
const kClientId = 'demo-client.apps.loopback';
const kClientSecret = 'demo-secret';
const kScope = 'https://www.googleapis.com/auth/contacts';
const kPersonFields = 'names,emailAddresses,phoneNumbers,organizations,biographies,memberships,photos,metadata';
// A 1x1 PNG.
const kPng = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';

const schemas = loadSchemas();
let server;
let base;
let people;

function startServer() {
    return new Promise((resolve, reject) => {
        const child = spawn(process.env.GDATA_SERVER, ['--port', '0', '--demo'], {
            stdio: ['ignore', 'pipe', 'inherit'],
        });
        let out = '';
        child.stdout.on('data', chunk => {
            out += chunk;
            const match = /listening on (127\.0\.0\.1:\d+)/.exec(out);
            if (match)
                resolve({ child, base: `http://${match[1]}` });
        });
        child.on('exit', code => reject(new Error(`gdata-server ended with ${code}: ${out}`)));
    });
}

async function admin(action, body) {
    const answer = await fetch(`${base}/_admin/${action}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(body),
    });
    assert.equal(answer.status, 200, `admin ${action}`);
}

async function signIn() {
    const client = new OAuth2Client({
        clientId: kClientId,
        clientSecret: kClientSecret,
        redirectUri: 'http://127.0.0.1:9/',
        endpoints: {
            oauth2AuthBaseUrl: `${base}/o/oauth2/v2/auth`,
            oauth2TokenUrl: `${base}/token`,
            oauth2RevokeUrl: `${base}/revoke`,
        },
    });
    const { codeVerifier, codeChallenge } = await client.generateCodeVerifierAsync();
    const url = client.generateAuthUrl({
        access_type: 'offline',
        scope: [kScope],
        login_hint: kAccount,
        code_challenge_method: CodeChallengeMethod.S256,
        code_challenge: codeChallenge,
    });
    const consent = await fetch(url, { redirect: 'manual' });
    assert.equal(consent.status, 302, 'the consent answers with a redirect');
    const code = new URL(consent.headers.get('location')).searchParams.get('code');
    assert.ok(code, 'the redirect carries a code');
    const { tokens } = await client.getToken({ code, codeVerifier });
    assert.ok(tokens.access_token, 'an access token');
    assert.ok(tokens.refresh_token, 'a refresh token for an offline grant');
    client.setCredentials(tokens);
    return client;
}

// The answer's body, which must read as the reference type `type`.
function conforming(answer, type) {
    const found = departures(schemas, { kind: 'schema', name: type }, answer.data);
    assert.deepEqual(found, [], `${type} as the reference declares it`);
    return answer.data;
}

async function refusal(call) {
    try {
        await call();
    } catch (error) {
        assert.ok(error.response, `an HTTP answer, not ${error.message}`);
        return { status: error.response.status, error: error.response.data.error };
    }
    assert.fail('the request was accepted');
}

function newContact(given, family, email) {
    return {
        names: [{ givenName: given, familyName: family }],
        emailAddresses: [{ value: email, type: 'work' }],
        phoneNumbers: [{ value: '+1 415 555 0142', type: 'mobile' }],
    };
}

async function listAll(params) {
    const persons = [];
    let pageToken;
    let last;
    do {
        last = conforming(await people.people.connections.list({
            resourceName: 'people/me', ...params, pageToken,
        }), 'Schema$ListConnectionsResponse');
        persons.push(...(last.connections ?? []));
        pageToken = last.nextPageToken;
        if (pageToken)
            assert.equal(last.nextSyncToken, undefined, 'no sync token before the last page');
    } while (pageToken);
    return { persons, last };
}

before(async () => {
    ({ child: server, base } = await startServer());
    await admin('options', { autoConsent: true, consentAccount: kAccount });
    people = peopleApi({ version: 'v1', auth: await signIn(), rootUrl: `${base}/` });
});

after(() => server?.kill());

describe('Google\'s client reads every answer', () => {
    const made = [];

    test('batch create, then list in pages with a sync token, then sync', async () => {
        const created = conforming(await people.people.batchCreateContacts({
            requestBody: {
                contacts: [1, 2, 3, 4, 5].map(i => ({
                    contactPerson: newContact(`Given${i}`, `Family${i}`, `p${i}@example.com`),
                })),
                readMask: kPersonFields,
            },
        }), 'Schema$BatchCreateContactsResponse');
        assert.equal(created.createdPeople.length, 5);
        made.push(...created.createdPeople.map(answer => answer.person));

        const params = { personFields: kPersonFields, pageSize: 2, requestSyncToken: true };
        const { persons, last } = await listAll(params);
        for (const person of made)
            assert.ok(persons.some(p => p.resourceName === person.resourceName), person.resourceName);
        assert.ok(last.nextSyncToken, 'the last page carries the sync token asked for');

        const one = conforming(await people.people.createContact({
            personFields: kPersonFields,
            requestBody: newContact('Late', 'Comer', 'late@example.com'),
        }), 'Schema$Person');
        made.push(one);
        const changes = conforming(await people.people.connections.list({
            resourceName: 'people/me', ...params, syncToken: last.nextSyncToken,
        }), 'Schema$ListConnectionsResponse');
        assert.deepEqual((changes.connections ?? []).map(p => p.resourceName), [one.resourceName]);
        assert.ok(changes.nextSyncToken, 'a sync answer hands on a new token');
    });

    test('get and batch get', async () => {
        const one = conforming(await people.people.get({
            resourceName: made[0].resourceName, personFields: kPersonFields,
        }), 'Schema$Person');
        assert.equal(one.names[0].givenName, 'Given1');
        const many = conforming(await people.people.getBatchGet({
            resourceNames: made.slice(0, 3).map(p => p.resourceName), personFields: kPersonFields,
        }), 'Schema$GetPeopleResponse');
        assert.equal(many.responses.length, 3);
        assert.ok(many.responses.every(r => r.person?.etag));
    });

    test('update with the top-level etag and with the source etag', async () => {
        const byTop = conforming(await people.people.updateContact({
            resourceName: made[0].resourceName,
            updatePersonFields: 'names',
            personFields: kPersonFields,
            requestBody: { etag: made[0].etag, names: [{ givenName: 'Renamed', familyName: 'Top' }] },
        }), 'Schema$Person');
        assert.equal(byTop.names[0].givenName, 'Renamed');
        assert.notEqual(byTop.etag, made[0].etag, 'a change makes a new etag');

        const current = made[1];
        const source = current.metadata.sources.find(s => s.type === 'CONTACT');
        const bySource = conforming(await people.people.updateContact({
            resourceName: current.resourceName,
            updatePersonFields: 'names',
            personFields: kPersonFields,
            requestBody: {
                metadata: { sources: [{ type: 'CONTACT', id: source.id, etag: source.etag }] },
                names: [{ givenName: 'Renamed', familyName: 'Source' }],
            },
        }), 'Schema$Person');
        assert.equal(bySource.names[0].familyName, 'Source');
    });

    test('batch update and batch delete', async () => {
        const fresh = conforming(await people.people.getBatchGet({
            resourceNames: made.slice(2, 4).map(p => p.resourceName), personFields: kPersonFields,
        }), 'Schema$GetPeopleResponse').responses.map(r => r.person);
        const contacts = Object.fromEntries(fresh.map(p => [p.resourceName, {
            etag: p.etag, biographies: [{ value: 'Met at the fair', contentType: 'TEXT_PLAIN' }],
        }]));
        const updated = conforming(await people.people.batchUpdateContacts({
            requestBody: { contacts, updateMask: 'biographies', readMask: kPersonFields },
        }), 'Schema$BatchUpdateContactsResponse');
        assert.equal(Object.keys(updated.updateResult).length, 2);

        conforming(await people.people.batchDeleteContacts({
            requestBody: { resourceNames: [made[4].resourceName] },
        }), 'Schema$Empty');
        const gone = await refusal(() => people.people.get({
            resourceName: made[4].resourceName, personFields: 'names',
        }));
        assert.equal(gone.status, 404);
    });

    test('photos: set, read, delete', async () => {
        const set = conforming(await people.people.updateContactPhoto({
            resourceName: made[0].resourceName,
            requestBody: { photoBytes: kPng, personFields: kPersonFields },
        }), 'Schema$UpdateContactPhotoResponse');
        const photo = set.person.photos?.find(p => !p.default);
        assert.ok(photo?.url, 'the person answers with its photo');
        const bytes = await fetch(photo.url);
        assert.equal(bytes.status, 200, 'the photo URL serves the photo');

        const removed = conforming(await people.people.deleteContactPhoto({
            resourceName: made[0].resourceName, personFields: kPersonFields,
        }), 'Schema$DeleteContactPhotoResponse');
        assert.ok(!(removed.person.photos ?? []).some(p => !p.default), 'no photo of its own');
    });

    test('delete a contact', async () => {
        conforming(await people.people.deleteContact({ resourceName: made[5].resourceName }),
                   'Schema$Empty');
    });

    test('groups: create, list, get, batch get, update, members, delete', async () => {
        const group = conforming(await people.contactGroups.create({
            requestBody: { contactGroup: { name: 'Conformance' } },
        }), 'Schema$ContactGroup');
        assert.equal(group.groupType, 'USER_CONTACT_GROUP');

        const listed = conforming(await people.contactGroups.list({ pageSize: 1000 }),
                                  'Schema$ListContactGroupsResponse');
        assert.ok(listed.contactGroups.some(g => g.resourceName === group.resourceName));
        assert.ok(listed.nextSyncToken, 'a group list hands a sync token without being asked');

        conforming(await people.contactGroups.get({ resourceName: group.resourceName }),
                   'Schema$ContactGroup');
        const both = conforming(await people.contactGroups.batchGet({
            resourceNames: [group.resourceName, 'contactGroups/myContacts'],
        }), 'Schema$BatchGetContactGroupsResponse');
        assert.equal(both.responses.length, 2);

        const renamed = conforming(await people.contactGroups.update({
            resourceName: group.resourceName,
            requestBody: { contactGroup: { name: 'Conformance renamed', etag: group.etag } },
        }), 'Schema$ContactGroup');
        assert.equal(renamed.name, 'Conformance renamed');

        conforming(await people.contactGroups.members.modify({
            resourceName: group.resourceName,
            requestBody: { resourceNamesToAdd: [made[1].resourceName] },
        }), 'Schema$ModifyContactGroupMembersResponse');
        const member = conforming(await people.people.get({
            resourceName: made[1].resourceName, personFields: 'memberships',
        }), 'Schema$Person');
        assert.ok(member.memberships.some(m =>
            m.contactGroupMembership?.contactGroupResourceName === group.resourceName));

        conforming(await people.contactGroups.delete({ resourceName: group.resourceName }),
                   'Schema$Empty');
    });
});

describe('what Google refuses is refused as Google refuses it', () => {
    let person;

    before(async () => {
        person = (await people.people.createContact({
            personFields: 'names,metadata', requestBody: newContact('Refused', 'Often', 'r@example.com'),
        })).data;
        await people.people.updateContact({
            resourceName: person.resourceName, updatePersonFields: 'names',
            requestBody: { etag: person.etag, names: [{ givenName: 'Changed' }] },
        });
    });

    const many = (count, make) => Array.from({ length: count }, (_, i) => make(i));

    const cases = [
        ['a list without a field mask', 400, 'INVALID_ARGUMENT',
         () => people.people.connections.list({ resourceName: 'people/me' })],
        ['a parameter the method does not take', 400, 'INVALID_ARGUMENT',
         () => people.contactGroups.list({ requestSyncToken: true }),
         /Unknown name "requestSyncToken": Cannot bind query parameter/],
        ['an update with a stale etag', 400, 'FAILED_PRECONDITION',
         () => people.people.updateContact({
             resourceName: person.resourceName, updatePersonFields: 'names',
             requestBody: { etag: person.etag, names: [{ givenName: 'Late' }] },
         })],
        ['an update with no etag at all', 400, 'INVALID_ARGUMENT',
         () => people.people.updateContact({
             resourceName: person.resourceName, updatePersonFields: 'names',
             requestBody: { names: [{ givenName: 'Nameless' }] },
         }),
         /Request must set person.etag or person.metadata.sources.etag/],
        ['a batch create of more than 200', 400, 'INVALID_ARGUMENT',
         () => people.people.batchCreateContacts({
             requestBody: {
                 contacts: many(201, i => ({ contactPerson: newContact(`B${i}`, 'Big', `b${i}@example.com`) })),
                 readMask: 'names',
             },
         })],
        ['a batch delete of more than 500', 400, 'INVALID_ARGUMENT',
         () => people.people.batchDeleteContacts({
             requestBody: { resourceNames: many(501, i => `people/c${1000000 + i}`) },
         })],
        ['a batch get of more than 200', 400, 'INVALID_ARGUMENT',
         () => people.people.getBatchGet({
             resourceNames: many(201, i => `people/c${1000000 + i}`), personFields: 'names',
         })],
    ];

    for (const [what, status, googleStatus, call, message] of cases) {
        test(what, async () => {
            const answer = await refusal(call);
            assert.equal(answer.status, status);
            // The error body is a google.rpc.Status with the status's name beside it.
            const { status: name, ...rpcStatus } = answer.error;
            assert.equal(typeof name, 'string');
            assert.deepEqual(departures(schemas, { kind: 'schema', name: 'Schema$Status' }, rpcStatus), []);
            assert.equal(answer.error.code, status);
            assert.equal(answer.error.status, googleStatus);
            if (message)
                assert.match(answer.error.message, message);
        });
    }

    test('a page token with another mask than the first call', async () => {
        await people.people.batchCreateContacts({
            requestBody: {
                contacts: many(3, i => ({ contactPerson: newContact(`T${i}`, 'Token', `t${i}@example.com`) })),
                readMask: 'names',
            },
        });
        const first = (await people.people.connections.list({
            resourceName: 'people/me', personFields: 'names', pageSize: 1,
        })).data;
        assert.ok(first.nextPageToken);
        const answer = await refusal(() => people.people.connections.list({
            resourceName: 'people/me', personFields: 'names,emailAddresses', pageSize: 1,
            pageToken: first.nextPageToken,
        }));
        assert.equal(answer.status, 400);
        assert.equal(answer.error.status, 'INVALID_ARGUMENT');
    });
});

// Stack contexts: built in one step from address entries, one connection per host and port shared by its
// channels unless the context asks for private ones.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "libquor/stack/stack_internal.h"

using namespace stack_detail;

namespace {

// A channel keeps its id in a uint8_t, so a larger one would wrap: 256 would become 0.
constexpr int32_t kMaxChannelId = 255;
// These take effect only while the context is built, so validate_flags refuses them afterwards.
constexpr int32_t kCreationFlags = STACK_NO_CONNECT | STACK_PRIVATE_SOCKETS;
constexpr int32_t kRuntimeFlags = STACK_SIMULATE | STACK_SKIP_UNMATCHED;

// Reads one whitespace-led decimal number; false when none starts there.
bool read_number(const char*& cursor, int32_t* value) {
    char* end = nullptr;
    // strtol skips leading whitespace and stops at the first character that is no digit. Values
    // beyond an int32 are clamped below instead of cut, so an oversized id stays out of range and
    // is refused rather than wrapping into a valid one.
    const long number = std::strtol(cursor, &end, 10);
    if (end == cursor) return false;
    cursor = end;
    *value = static_cast<int32_t>(std::clamp<long>(number, INT32_MIN, INT32_MAX));
    return true;
}

StackSocket* find_shared_socket(const StackContext* context, const ParsedAddress& address) {
    for (StackSocket* s = context->sockets.first(); s != nullptr; s = context->sockets.after(s)) {
        // The host is compared as text, case included, without resolving it: two spellings of one
        // machine get two connections.
        if (s->port == address.port && std::strcmp(s->host, address.host) == 0) return s;
    }
    return nullptr;
}

// No channel may still point at the socket when this runs; close_channel checks that with
// socket_in_use, and destroy_stack_context deletes the channels first.
void free_socket(StackSocket* s) {
    (void)socket_close(s);
    s->unlink();
    delete[] s->id_table;
    delete s;
}

// Sockets hold no reference count; the channel list is the only record of who shares one.
bool socket_in_use(const StackContext* context, const StackSocket* s) {
    for (const StackChannel* c = context->channels.first(); c != nullptr; c = context->channels.after(c)) {
        if (c->socket == s) return true;
    }
    return false;
}

// Takes one entry: a channel on a new or shared connection, or a result that sends the entry to the failure list.
int32_t take_entry(StackContext* context, int32_t flags, AddressRequest* entry) {
    if (strnlen(entry->text, kAddressTextSize) >= kAddressTextSize) return kStackBadAddress;
    // An empty text uses up its index but gets no channel: the entry goes to the success list and
    // its place in the channel table stays null.
    if (entry->text[0] == '\0') return 0;
    const ParsedAddress address = parse_address(entry->text);
    if (address.id < 0 || address.id > kMaxChannelId) return kStackBadAddress;
    StackSocket* s = (flags & STACK_PRIVATE_SOCKETS) != 0 ? nullptr : find_shared_socket(context, address);
    bool own_socket = false;
    if (s == nullptr) {
        s = new (std::nothrow) StackSocket;
        if (s == nullptr) return kStackNoMemory;
        std::memcpy(s->host, address.host, sizeof s->host);
        s->port = address.port;
        context->sockets.push_front(s);
        own_socket = true;
    }
    auto* channel = new (std::nothrow) StackChannel;
    if (channel == nullptr) {
        // Only a socket made for this entry is released; a shared one still serves the channels of
        // earlier entries.
        if (own_socket) free_socket(s);
        return kStackNoMemory;
    }
    channel->socket = s;
    channel->id = static_cast<uint8_t>(address.id);
    channel->index = entry->index;
    // Adding at the front leaves the channels in reverse order of their entries, which the
    // duplicate check in create_stack_context relies on.
    context->channels.push_front(channel);
    return 0;
}

// Gives each socket a table indexed by channel id, just long enough for its highest one: ids 3 and
// 7 need 8 places. The places start as null, which the duplicate check reads as free.
int32_t size_id_tables(StackContext* context) {
    for (StackSocket* s = context->sockets.first(); s != nullptr; s = context->sockets.after(s)) {
        int32_t highest = -1;
        for (const StackChannel* c = context->channels.first(); c != nullptr; c = context->channels.after(c)) {
            if (c->socket == s) highest = std::max<int32_t>(highest, c->id);
        }
        s->id_table = new (std::nothrow) StackChannel*[highest + 1]();
        if (s->id_table == nullptr) return kStackNoMemory;
        s->id_table_size = highest + 1;
    }
    return 0;
}

// Moves a processed entry with a failure result from the success list to the failure list and closes its channel.
void fail_entry(StackContext* context, StackChannel* channel, int32_t result, AddressRequestList* succeeded,
                AddressRequestList* failed) {
    // The entry is looked up by index because channels hold no pointer to it. The channel is gone
    // when this returns, and its socket too if no other channel used it, so callers fetch the next
    // channel beforehand.
    if (AddressRequest* entry = find_address_request_by_index(succeeded, channel->index)) {
        entry->result = result;
        (void)move_address_request(entry, failed);
    }
    (void)close_channel(context, channel->index);
}

// Destroys a context that failed while being created, leaving the caller no handle to it.
int32_t abandon_context(StackContext** out, int32_t status) {
    // Entries already sorted into the result lists stay there, as the lists belong to the caller.
    destroy_stack_context(*out);
    *out = nullptr;
    return status;
}

// The channel at `index`, or the status that says why there is none.
int32_t lookup_channel(const StackContext* context, int32_t index, StackChannel** channel) {
    if (context == nullptr) return kStackBadHandle;
    *channel = stack_detail::channel_at(context, index);
    return *channel == nullptr ? kStackBadIndex : 0;
}

int32_t validate_flags(const StackContext* context, int32_t value) {
    if (context == nullptr) return kStackBadHandle;
    // Creation flags are tested first, so mixing one with a runtime flag still gives
    // kStackInitOnly; a value of 0 gives kStackInvalidCall.
    if ((value & kCreationFlags) != 0) return kStackInitOnly;
    if ((value & kRuntimeFlags) == 0) return kStackInvalidCall;
    return 0;
}

}  // namespace

namespace stack_detail {

// Splits "host [port] id" at whitespace. A single number is the id, and only a second one turns
// the first into the port: "box 7" sets id 7 and leaves the default port, while "box 5000 7" sets
// port 5000 and id 7. Fields without a number keep the defaults of ParsedAddress.
ParsedAddress parse_address(const char* text) {
    ParsedAddress parsed;
    const char* cursor = text + std::strspn(text, " \t\n\v\f\r");
    const size_t host_length = std::strcspn(cursor, " \t\n\v\f\r");
    std::memcpy(parsed.host, cursor, std::min<size_t>(host_length, kHostTextSize - 1));
    if (host_length == 0) return parsed;
    cursor += host_length;
    int32_t first = 0;
    int32_t second = 0;
    if (!read_number(cursor, &first)) return parsed;
    if (!read_number(cursor, &second)) {
        parsed.id = first;
        return parsed;
    }
    parsed.port = first;
    parsed.id = second;
    return parsed;
}

// Null also stands for an index inside the table whose entry got no channel or whose channel has
// been closed.
StackChannel* channel_at(const StackContext* context, int32_t index) {
    if (context == nullptr || context->channel_table == nullptr || index < 0 || index >= context->channel_count) {
        return nullptr;
    }
    return context->channel_table[index];
}

}  // namespace stack_detail

// Builds the context in stages that depend on each other: entries become channels and sockets, the
// channel table is filled, all sockets connect, then duplicates and failed connections are weeded
// out. The last two steps use close_channel, which needs the channel table. The function returns 0
// even when single entries fail; their results are in the failure list.
int32_t create_stack_context(StackContext** out, int32_t flags, AddressRequestList* requests,
                             AddressRequestList* succeeded, AddressRequestList* failed) {
    if (out == nullptr || requests == nullptr || succeeded == nullptr || failed == nullptr) return kStackBadHandle;
    auto* context = new (std::nothrow) StackContext;
    *out = context;
    if (context == nullptr) return kStackNoMemory;
    // Both result lists lose their earlier entries here, so neither may be the request list.
    free_address_requests(succeeded);
    free_address_requests(failed);
    context->flags = flags;
    // The requests stay untouched and no channel table exists, so channel_at finds nothing in such
    // a context.
    if ((flags & STACK_NO_CONNECT) != 0) return 0;

    int32_t taken = 0;
    while (AddressRequest* entry = requests->first()) {
        // Refused entries are numbered too, so an index matches the position in the request list:
        // if the second of three is refused, the table has 3 places and place 1 is null.
        entry->index = taken++;
        entry->result = kStackNotInitialized;
        const int32_t result = take_entry(context, flags, entry);
        entry->result = result;
        (void)move_address_request(entry, result == 0 ? succeeded : failed);
    }

    context->channel_count = taken;
    context->channel_table = new (std::nothrow) StackChannel*[taken]();
    if (context->channel_table == nullptr) return abandon_context(out, kStackNoMemory);
    for (StackChannel* c = context->channels.first(); c != nullptr; c = context->channels.after(c)) {
        context->channel_table[c->index] = c;
    }

    // A negative value ends the whole creation; the failure of a single connection is read from
    // its socket's error further down.
    const int32_t connected = socket_connect_all(&context->sockets);
    if (connected < 0) return abandon_context(out, connected);
    if (size_id_tables(context) != 0) return abandon_context(out, kStackNoMemory);

    // Of two entries for one connection and id, the later one keeps the channel.
    for (StackChannel* c = context->channels.first(); c != nullptr;) {
        // Fetched now because fail_entry deletes the channel.
        StackChannel* next = context->channels.after(c);
        StackSocket* s = c->socket;
        // The list runs from the newest entry to the oldest. If entries 0 and 2 name the same
        // connection and id, channel 2 comes first and takes the place, and channel 0 then finds
        // it occupied.
        if (s->id_table[c->id] != nullptr) {
            fail_entry(context, c, kStackDuplicate, succeeded, failed);
        } else {
            s->id_table[c->id] = c;
        }
        c = next;
    }

    for (StackChannel* c = context->channels.first(); c != nullptr;) {
        StackChannel* next = context->channels.after(c);
        // The error belongs to the connection, so all channels sharing it fail with the same
        // result.
        const int32_t result = c->socket->error;
        if (result != 0) {
            fail_entry(context, c, result, succeeded, failed);
        } else if (AddressRequest* entry = find_address_request_by_index(succeeded, c->index)) {
            entry->result = 0;
        }
        c = next;
    }
    return 0;
}

int32_t destroy_stack_context(StackContext* context) {
    if (context == nullptr) return kStackBadHandle;
    // Channels go before sockets because they point at them. Going around close_channel spares the
    // table updates, as the tables are about to be freed as well.
    while (StackChannel* c = context->channels.first()) {
        c->unlink();
        delete c;
    }
    while (StackSocket* s = context->sockets.first()) free_socket(s);
    delete[] context->channel_table;
    delete context;
    return 0;
}

int32_t close_channel(StackContext* context, int32_t index) {
    StackChannel* channel = nullptr;
    if (const int32_t status = lookup_channel(context, index, &channel); status != 0) return status;
    StackSocket* s = channel->socket;
    // The place is cleared only if it holds this very channel: a duplicate closed during creation
    // must not remove the one that kept the id.
    if (s != nullptr && s->id_table != nullptr && channel->id < s->id_table_size &&
        s->id_table[channel->id] == channel) {
        s->id_table[channel->id] = nullptr;
    }
    channel->unlink();
    context->channel_table[index] = nullptr;
    delete channel;
    // The connection ends with its last channel, which must already be unlinked here or it would
    // count as a user.
    if (s != nullptr && !socket_in_use(context, s)) free_socket(s);
    return 0;
}

// Renews the connection under the channel, so every other channel sharing that socket is reset and
// reconnected with it. The id table and channel indices remain valid.
int32_t reconnect_channel(StackContext* context, int32_t index) {
    StackChannel* channel = nullptr;
    if (const int32_t status = lookup_channel(context, index, &channel); status != 0) return status;
    StackSocket* s = channel->socket;
    if (s == nullptr) return kStackBadHandle;
    (void)socket_close(s);
    // A new connection starts a new stream: the peer counts its frames from zero again.
    s->send_used = 0;
    s->read_position = 0;
    s->buffered = 0;
    s->pending_payload = 0;
    s->sent_frames = 0;
    s->received_frames = kNoFramesRead;
    s->out_of_step = false;
    s->half_written = false;
    s->silent = false;
    for (StackChannel* c = context->channels.first(); c != nullptr; c = context->channels.after(c)) {
        // Whatever was owed on the old stream cannot arrive on the new one.
        if (c->socket == s) c->owed.clear();
    }
    // A temporary list of one lets socket_connect_all work on this socket without touching the
    // others. The socket must be back in the context's list before close_channel may free it or
    // the temporary list ends.
    SocketList alone;
    s->unlink();
    alone.push_back(s);
    const int32_t status = socket_connect_all(&alone);
    s->unlink();
    context->sockets.push_front(s);
    if (status < 0) {
        (void)close_channel(context, index);
        return status;
    }
    return 0;
}

int32_t set_stack_flags(StackContext* context, int32_t value) {
    const int32_t status = validate_flags(context, value);
    if (status != 0) return status;
    context->flags |= value;
    return 0;
}

int32_t clear_stack_flags(StackContext* context, int32_t value) {
    const int32_t status = validate_flags(context, value);
    if (status != 0) return status;
    context->flags &= ~value;
    return 0;
}

int32_t get_stack_flags(const StackContext* context) {
    // A null context reads the same as one without flags.
    return context == nullptr ? 0 : context->flags;
}

int32_t check_stack_flags(const StackContext* context, int32_t value) {
    return validate_flags(context, value);
}

int32_t set_stack_timeout(StackContext* context, const StackTimeout* timeout) {
    if (context == nullptr) return kStackBadHandle;
    // Zero is accepted for both parts; only negative values are refused.
    if (timeout == nullptr || timeout->seconds < 0 || timeout->nanoseconds < 0) return kStackBadTime;
    context->timeout = *timeout;
    return 0;
}

void get_stack_timeout(const StackContext* context, StackTimeout* timeout) {
    if (context != nullptr && timeout != nullptr) *timeout = context->timeout;
}

void begin_stack_call(StackContext* context) {
    if (context != nullptr) ++context->call;
}

void begin_stack_close(StackContext* context) {
    // Only the first call sets the budget, so repeated calls do not extend it, and a timeout
    // changed later leaves it alone.
    if (context == nullptr || context->closing) return;
    context->closing = true;
    context->closing_budget = context->timeout;
}

int32_t next_socket_error(StackContext* context, int32_t* channel) {
    if (context == nullptr) return kStackBadHandle;
    for (StackChannel* c = context->channels.first(); c != nullptr; c = context->channels.after(c)) {
        if (c->socket == nullptr || c->socket->error == 0) continue;
        // The reported channel moves to the back so that repeated calls take turns: with errors on
        // A and B they give A, B, A. The error is not cleared, so a loop waiting for 0 does not
        // end while one persists.
        c->unlink();
        context->channels.push_back(c);
        if (channel != nullptr) *channel = c->index;
        return c->socket->error;
    }
    return 0;
}

void discard_stack_sends(StackContext* context) {
    if (context == nullptr) return;
    // Resetting the count drops the queued bytes of every socket, and pending_send is cleared with
    // them as nothing is left to flush.
    for (StackSocket* s = context->sockets.first(); s != nullptr; s = context->sockets.after(s)) s->send_used = 0;
    context->pending_send = 0;
}

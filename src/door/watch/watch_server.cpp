/*
 * Runs the door's side of watching: it accepts connections on the node socket, greets each one,
 * and waits for its hello. After the hello a peer either takes one status and is dropped once that
 * has gone out, or joins the watchers, who get screen changes and statuses. Keys from the steering
 * watcher queue for TakeKey. The caller puts AddPollFds into its poll set, bounds the wait with
 * SecondsToNextDeadline, and passes what poll returned to Service. Peers are only marked dropped
 * while lists are being walked; DropMarked erases them, hands steering on and sends the new
 * status.
 */
#include "door/watch/watch_server.h"

#include <algorithm>

#include "door/clock.h"

namespace qd {
namespace {

// Keys of the steering watcher not yet taken by the door; more are dropped,
// as a full keyboard buffer drops them.
constexpr std::size_t kMaxKeys = 64;

// Any revents bit counts, so a peer that hung up or failed still reaches Read and is dropped
// there.
bool Ready(const pollfd& p) { return p.revents != 0; }

}  // namespace

WatchServer::WatchServer(std::unique_ptr<NodeSocket> socket, WatchSources sources)
    : socket_(std::move(socket)), sources_(std::move(sources)) {}

WatchServer::~WatchServer() = default;

void WatchServer::AddPollFds(std::vector<pollfd>* fds) const {
  fds->push_back(pollfd{socket_->fd(), POLLIN, 0});
  // POLLOUT is asked only while the link holds unsent output, so a caught-up watcher does not wake
  // poll on every pass.
  for (const Peer& p : peers_)
    fds->push_back(pollfd{p.link->fd(), static_cast<short>(POLLIN | (p.link->Behind() ? POLLOUT : 0)), 0});
}

void WatchServer::Service(const std::vector<pollfd>& ready, double now) {
  for (const pollfd& p : ready) {
    if (!Ready(p)) continue;
    if (p.fd == socket_->fd()) {
      AcceptWaiting(now);
      continue;
    }
    // Descriptors in `ready` that belong to others match no peer and are skipped.
    auto it = std::find_if(peers_.begin(), peers_.end(), [&](const Peer& peer) { return peer.link->fd() == p.fd; });
    if (it == peers_.end() || it->dropped) continue;
    Peer& peer = *it;
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
      std::vector<WatchMessage> messages;
      // Once alive is false, no later message is handled, and that includes any read in the call
      // that found the end or a broken message.
      bool alive = peer.link->Read(&messages);
      for (const WatchMessage& m : messages)
        if (alive) alive = Handle(peer, m, now);
      if (!alive) peer.dropped = true;
    }
    // A Write that fails drops the peer, while a full socket leaves it Behind.
    if (!peer.dropped && (p.revents & POLLOUT) && !peer.link->Write(now)) peer.dropped = true;
  }
  for (Peer& peer : peers_) {
    // With StalledSince 100 and now 220, 120 seconds have passed without the watcher taking a
    // byte, so it is dropped.
    if (peer.link->Behind() && now - peer.link->StalledSince() >= kWatcherStallSeconds) peer.dropped = true;
    // Accepted at 10 and still greeting at 15: five seconds is the limit, so it is dropped.
    if (peer.stage == Stage::kGreeting && now - peer.accepted >= kHelloSeconds) peer.dropped = true;
    // A NODES that has its status is done.
    if (peer.stage == Stage::kStatusOnly && !peer.link->Behind()) peer.dropped = true;
  }
  DropMarked(now);
}

bool WatchServer::Quiet(const std::vector<pollfd>& ready) const {
  return peers_.empty() &&
         std::none_of(ready.begin(), ready.end(), [&](const pollfd& p) { return p.fd == socket_->fd() && Ready(p); });
}

double WatchServer::SecondsToNextDeadline(double now) const {
  double next = kNoDeadline;
  // Deadlines already past count as 0, so the caller's wait is never negative.
  const auto consider = [&](double at) { next = std::min(next, std::max(0.0, at - now)); };
  for (const Peer& p : peers_) {
    // The same two deadlines that Service checks, so poll wakes in time to act on them.
    if (p.link->Behind()) consider(p.link->StalledSince() + kWatcherStallSeconds);
    if (p.stage == Stage::kGreeting) consider(p.accepted + kHelloSeconds);
  }
  return next;
}

int WatchServer::Watching() const {
  return static_cast<int>(
      std::count_if(peers_.begin(), peers_.end(), [](const Peer& p) { return p.stage == Stage::kWatching; }));
}

void WatchServer::PublishScreen(double now) {
  // Nobody watches, so the screen is not fetched and last_screen_ stays at what was last sent.
  if (Watching() == 0) return;
  SendScreen(sources_.screen(), now);
  DropMarked(now);
}

void WatchServer::SendScreen(const WatchScreen& screen, double now) {
  if (screen == last_screen_) return;
  // A watcher that has taken everything sent so far shows last_screen_ and
  // needs only the changes; one whose socket is full gets the whole screen,
  // which takes the place of any screen still waiting for it.
  const std::string cells = EncodeCells(last_screen_, screen);
  // The whole screen is encoded at most once per call, and only when some watcher is behind.
  std::string whole;
  last_screen_ = screen;
  for (Peer& p : peers_) {
    if (p.stage != Stage::kWatching || p.dropped) continue;
    if (!p.link->Behind()) {
      Send(p, WatchKind::kCells, cells, now);
      continue;
    }
    if (whole.empty()) whole = EncodeScreen(screen);
    Send(p, WatchKind::kScreen, whole, now);
  }
}

void WatchServer::PublishStatus(double now) {
  if (Watching() == 0) return;
  const WatchStatus status = sources_.status();
  // last_status_ holds the status as the sources gave it, because watchers and steering are filled
  // in on a copy per peer, so this comparison sees only the sources' changes.
  if (status == last_status_) return;
  SendStatusToAll(status, now);
  DropMarked(now);
}

std::string WatchServer::TakeKey() {
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void WatchServer::AcceptWaiting(double now) {
  // At most kMaxWatchers arrivals are taken per call, refused ones included.
  for (int i = 0; i < kMaxWatchers; ++i) {
    int fd = -1;
    const NodeSocket::Arrival arrival = socket_->Accept(&fd, now);
    if (arrival == NodeSocket::Arrival::kNone) return;
    if (arrival == NodeSocket::Arrival::kRefused) continue;
    // A link that is not attached goes out of scope at the end of the loop body, and its
    // destructor closes the descriptor.
    auto link = std::make_unique<WatcherLink>(fd);
    // One over the limit is closed at once: the watcher reads the end.
    if (static_cast<int>(peers_.size()) < kMaxWatchers) Attach(std::move(link), now);
  }
}

void WatchServer::Attach(std::unique_ptr<WatcherLink> link, double now) {
  // The new peer starts in kGreeting with `accepted` set to now.
  peers_.push_back(Peer{std::move(link), now});
  Send(peers_.back(), WatchKind::kHello, EncodeDoorHello(DoorHello{kWatchVersion, socket_->node()}), now);
}

bool WatchServer::Handle(Peer& peer, const WatchMessage& message, double now) {
  // The first message must be a hello of this version, or the peer is dropped.
  if (peer.stage == Stage::kGreeting) {
    WatcherHello hello;
    if (message.kind != WatchKind::kHello || !DecodeWatcherHello(message.body, &hello) ||
        hello.version != kWatchVersion)
      return false;
    if (hello.wants == Wants::kStatusOnly) {
      peer.stage = Stage::kStatusOnly;
      // A status-only peer is not counted by Watching and gets no later statuses; Service drops it
      // once this status has gone out.
      SendStatus(peer, sources_.status(), now);
      return true;
    }
    // The watchers already there are brought up to the screen the newcomer
    // gets whole, so that the next changes are the same for all.
    const WatchScreen screen = sources_.screen();
    // Sent while the newcomer is still greeting, so it gets no changes, only the whole screen
    // below.
    SendScreen(screen, now);
    peer.stage = Stage::kWatching;
    if (steering_ == nullptr) steering_ = peer.link.get();
    // Everyone's count of watchers changes; the newcomer needs the screen.
    SendStatusToAll(sources_.status(), now);
    Send(peer, WatchKind::kScreen, EncodeScreen(screen), now);
    return true;
  }
  if (peer.stage != Stage::kWatching) return false;
  if (message.kind == WatchKind::kKey) {
    std::string key;
    if (!DecodeKey(message.body, &key)) return false;
    // A key from a watcher that does not steer, or one past kMaxKeys, is dropped, but the peer
    // stays.
    if (steering_ == peer.link.get() && keys_.size() < kMaxKeys) keys_.push_back(key);
    return true;
  }
  WatchRequest request;
  if (message.kind != WatchKind::kRequest || !DecodeRequest(message.body, &request)) return false;
  // Any request other than detach takes the steering.
  if (request == WatchRequest::kDetach) return false;
  if (steering_ != peer.link.get()) {
    steering_ = peer.link.get();
    // The status is sent only when the steering changes, and it reuses last_status_ without asking
    // the sources.
    SendStatusToAll(last_status_, now);
  }
  return true;
}

void WatchServer::Send(Peer& peer, WatchKind kind, std::string message, double now) {
  peer.link->Queue(kind, std::move(message), now);
  // Writes at once instead of waiting for POLLOUT; a broken link is marked and erased later by
  // DropMarked.
  if (!peer.link->Write(now)) peer.dropped = true;
}

void WatchServer::SendStatus(Peer& peer, WatchStatus status, double now) {
  status.watchers = Watching();
  status.steering = steering_ == nullptr           ? Steering::kNobody
                    : steering_ == peer.link.get() ? Steering::kYou
                                                   : Steering::kOther;
  Send(peer, WatchKind::kStatus, EncodeStatus(status), now);
}

void WatchServer::SendStatusToAll(const WatchStatus& status, double now) {
  last_status_ = status;
  for (Peer& p : peers_)
    if (p.stage == Stage::kWatching && !p.dropped) SendStatus(p, status, now);
}

void WatchServer::DropMarked(double now) {
  if (std::none_of(peers_.begin(), peers_.end(), [](const Peer& p) { return p.dropped; })) return;
  // Worked out before the erase, because the erase destroys the links and steering_ would then
  // point at a freed one.
  const bool steering_left = std::any_of(peers_.begin(), peers_.end(), [&](const Peer& p) {
    return p.dropped && p.link.get() == steering_;
  });
  const bool watcher_left = std::any_of(peers_.begin(), peers_.end(), [](const Peer& p) {
    return p.dropped && p.stage == Stage::kWatching;
  });
  std::erase_if(peers_, [](const Peer& p) { return p.dropped; });
  if (steering_left) {
    steering_ = nullptr;
    // Keys typed by the watcher that left are not given to the one that takes over.
    keys_.clear();
    // peers_ is in attach order, so the first watcher found has watched longest.
    for (const Peer& p : peers_)
      if (p.stage == Stage::kWatching) {
        steering_ = p.link.get();
        break;
      }
  }
  // Steering is only ever a watching peer, so a steering change always comes with a watcher
  // leaving; greeting or status-only peers that leave change no one's status.
  if (!watcher_left) return;
  // The watchers left see the new count and who steers now.
  SendStatusToAll(last_status_, now);
  // Sending the status can mark more peers broken; each round erases at least one, so the
  // recursion ends.
  if (std::any_of(peers_.begin(), peers_.end(), [](const Peer& p) { return p.dropped; })) DropMarked(now);
}

}  // namespace qd

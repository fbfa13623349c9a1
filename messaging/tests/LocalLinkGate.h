#pragma once

// The main program's gate of the local link for a test's own ROUTER: GuardLocalLink on the
// ROUTER and this ZAP handler, on its own thread, in the ROUTER's context; and such a ROUTER.

#include <zmq.h>

#include <atomic>
#include <string>
#include <thread>

#include "messaging/channel/LocalLinkAuth.h"

namespace frametest {

class LocalLinkGate {
 public:
  // Serves the ZAP requests of `context`, admitting the updater of `session`.
  LocalLinkGate(void* context, const Guid& session) : zap_(zmq_socket(context, ZMQ_REP)) {
    const int linger = 0;
    zmq_setsockopt(zap_, ZMQ_LINGER, &linger, sizeof linger);
    bound_ = zmq_bind(zap_, kZapEndpoint) == 0;
    thread_ = std::thread([this, session] {
      zmq_pollitem_t item{zap_, 0, ZMQ_POLLIN, 0};
      while (!stop_) {
        if (zmq_poll(&item, 1, 20) == 1) AnswerLocalLinkAuth(zap_, session);
      }
    });
  }
  ~LocalLinkGate() {
    stop_ = true;
    thread_.join();
    zmq_close(zap_);
  }
  LocalLinkGate(const LocalLinkGate&) = delete;
  LocalLinkGate& operator=(const LocalLinkGate&) = delete;

  // True when the handler holds the context's ZAP endpoint.
  bool Bound() const { return bound_; }

 private:
  void* zap_;
  bool bound_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The main program's side of the local link: a guarded ROUTER of `context` on a free port of
// 127.0.0.1 that admits the updater of `session`, with a receive time-out of 20 s.
class MainProgramRouter {
 public:
  MainProgramRouter(void* context, const Guid& session)
      : gate_(context, session), router_(zmq_socket(context, ZMQ_ROUTER)) {
    const int timeout = 20000;
    const int linger = 0;
    zmq_setsockopt(router_, ZMQ_RCVTIMEO, &timeout, sizeof timeout);
    zmq_setsockopt(router_, ZMQ_LINGER, &linger, sizeof linger);
    if (!gate_.Bound() || !GuardLocalLink(router_) || zmq_bind(router_, "tcp://127.0.0.1:*") != 0) return;
    char endpoint[256];
    size_t size = sizeof endpoint;
    zmq_getsockopt(router_, ZMQ_LAST_ENDPOINT, endpoint, &size);
    const std::string text(endpoint);
    port_ = std::stoi(text.substr(text.rfind(':') + 1));
  }
  ~MainProgramRouter() { zmq_close(router_); }
  MainProgramRouter(const MainProgramRouter&) = delete;
  MainProgramRouter& operator=(const MainProgramRouter&) = delete;

  void* Socket() const { return router_; }
  // The bound port, 0 when the ROUTER could not be had.
  int Port() const { return port_; }

 private:
  LocalLinkGate gate_;
  void* router_;
  int port_ = 0;
};

}  // namespace frametest

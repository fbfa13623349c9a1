#pragma once

// A stand-in update service for the tests: a CURVE ROUTER on 127.0.0.1 with a key pair of its
// own, admitting the client certificates of one folder through CZMQ's authenticator. It logs
// every message it receives and answers a hello with [peer][id][ready], using its own frame
// bytes; a responder may answer the other messages, and messages may be queued for the last
// peer. After a number of messages or a time limit it stops by itself.

#include <czmq.h>
#include <zmq.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace frametest {

class FakeUpdateService {
 public:
  using Message = std::vector<std::vector<uint8_t>>;
  // The answers to one received message (each without the peer part, which is put in front).
  using Responder = std::function<std::vector<Message>(const Message&)>;

  // Serves until `maxMessages` arrived or `seconds` passed.
  FakeUpdateService(const std::string& allowedFolder, int maxMessages, int seconds)
      : maxMessages_(maxMessages), seconds_(seconds) {
    zsys_handler_set(nullptr);
    auth_ = zactor_new(zauth, nullptr);
    zstr_sendx(auth_, "CURVE", allowedFolder.c_str(), nullptr);
    zsock_wait(auth_);
    cert_ = zcert_new();
    router_ = zsock_new(ZMQ_ROUTER);
    zcert_apply(cert_, router_);
    zsock_set_curve_server(router_, 1);
    zsock_set_linger(router_, 0);
    port_ = zsock_bind(router_, "tcp://127.0.0.1:*");
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeUpdateService() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    zsock_destroy(&router_);
    zcert_destroy(&cert_);
    zactor_destroy(&auth_);
  }
  FakeUpdateService(const FakeUpdateService&) = delete;
  FakeUpdateService& operator=(const FakeUpdateService&) = delete;

  // The bound port.
  int Port() const { return port_; }
  // The service's public key, 40 Z85 characters.
  std::string PublicKey() const { return zcert_public_txt(cert_); }
  // Waits until it has stopped by itself.
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }
  // The messages received so far.
  std::vector<Message> Log() {
    std::lock_guard lock(mutex_);
    return log_;
  }
  // Answers every later message other than a hello through `responder`.
  void SetResponder(Responder responder) {
    std::lock_guard lock(mutex_);
    responder_ = std::move(responder);
  }
  // A hello gets no ready while `on` is false.
  void SetAnswerHello(bool on) { answerHello_ = on; }
  // Sends `message` (without the peer part) to the peer that spoke last, at the next poll.
  void Push(Message message) {
    std::lock_guard lock(mutex_);
    pushed_.push_back(std::move(message));
  }

 private:
  static std::vector<uint8_t> Uid(const uint8_t (&id)[16]) {
    std::vector<uint8_t> frame = {0x2A};
    frame.insert(frame.end(), id, id + 16);
    return frame;
  }

  void Serve() {
    void* socket = zsock_resolve(router_);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds_);
    int count = 0;
    while (!stop_ && count < maxMessages_ && std::chrono::steady_clock::now() < end) {
      SendPushed(socket);
      zmq_pollitem_t item = {socket, 0, ZMQ_POLLIN, 0};
      if (zmq_poll(&item, 1, 20) <= 0) continue;
      Message message;
      int more = 1;
      while (more) {
        zmq_msg_t part;
        zmq_msg_init(&part);
        if (zmq_msg_recv(&part, socket, 0) < 0) {
          zmq_msg_close(&part);
          break;
        }
        const auto* data = static_cast<const uint8_t*>(zmq_msg_data(&part));
        message.emplace_back(data, data + zmq_msg_size(&part));
        more = zmq_msg_more(&part);
        zmq_msg_close(&part);
      }
      ++count;
      Responder responder;
      {
        std::lock_guard lock(mutex_);
        log_.push_back(message);
        if (!message.empty()) lastPeer_ = message[0];
        responder = responder_;
      }
      bool hello = false;
      if (message.size() >= 3 && message[2].size() == 5 && message[2][0] == 0x17) {
        uint32_t code;
        std::memcpy(&code, message[2].data() + 1, 4);
        hello = (code & 0xBFFFFFFFu) == 0xACE58000u;
      }
      if (hello && answerHello_) {
        Answer(socket, message[0]);
      } else if (!hello && responder && !message.empty()) {
        for (const Message& answer : responder(message)) SendParts(socket, message[0], answer);
      }
    }
  }

  static void SendParts(void* socket, const std::vector<uint8_t>& peer, const Message& parts) {
    zmq_send(socket, peer.data(), peer.size(), ZMQ_SNDMORE);
    for (size_t i = 0; i < parts.size(); ++i) {
      zmq_send(socket, parts[i].data(), parts[i].size(), i + 1 < parts.size() ? ZMQ_SNDMORE : 0);
    }
  }

  void SendPushed(void* socket) {
    std::vector<Message> pushed;
    std::vector<uint8_t> peer;
    {
      std::lock_guard lock(mutex_);
      if (lastPeer_.empty()) return;
      pushed.swap(pushed_);
      peer = lastPeer_;
    }
    for (const Message& message : pushed) SendParts(socket, peer, message);
  }

  void Answer(void* socket, const std::vector<uint8_t>& peer) {
    static constexpr uint8_t kService[16] = {0xBF, 0x7D, 0x7F, 0xE9, 0xE4, 0x4F, 0x46, 0x41,
                                             0x8E, 0x5A, 0x7E, 0x25, 0xD6, 0x03, 0xE7, 0xE7};
    static constexpr uint8_t kChannel[16] = {0xAD, 0x2B, 0xD7, 0xC3, 0x87, 0x80, 0x0F, 0x41,
                                             0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
    const std::vector<uint8_t> ready = {0x17, 0x00, 0x00, 0x88, 0xCC};
    const std::vector<std::vector<uint8_t>> parts = {peer, Uid(kService), Uid(kChannel), ready};
    for (size_t i = 0; i < parts.size(); ++i) {
      zmq_send(socket, parts[i].data(), parts[i].size(), i + 1 < parts.size() ? ZMQ_SNDMORE : 0);
    }
  }

  zactor_t* auth_ = nullptr;
  zcert_t* cert_ = nullptr;
  zsock_t* router_ = nullptr;
  int port_ = -1;
  int maxMessages_;
  int seconds_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> answerHello_{true};
  Responder responder_;
  std::vector<Message> pushed_;
  std::vector<uint8_t> lastPeer_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Message> log_;
};

}  // namespace frametest

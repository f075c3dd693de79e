#pragma once
// The busy cursor shown while a command loads, saves, imports or exports.
namespace norv::platform {

class Hourglass {
 public:
  virtual ~Hourglass() = default;
  virtual void Show() = 0;
  virtual void Restore() = 0;
};

class NoHourglass : public Hourglass {
 public:
  void Show() override {}
  void Restore() override {}
};

// Shows the hourglass for its lifetime, so that an early return restores the cursor too.
class HourglassScope {
 public:
  explicit HourglassScope(Hourglass& h) : h_(h) { h_.Show(); }
  ~HourglassScope() { h_.Restore(); }
  HourglassScope(const HourglassScope&) = delete;
  HourglassScope& operator=(const HourglassScope&) = delete;

 private:
  Hourglass& h_;
};

}  // namespace norv::platform

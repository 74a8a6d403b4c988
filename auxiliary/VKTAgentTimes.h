// The two times that both simulation-agent extensions store for other
// components of the simulation: -1.0 stands for a time that was never set.
#pragma once

#include "ORXResult.h"

template <class AgentInterface>
class VKTAgentTimes : public AgentInterface {
 public:
  HRESULT GetFirstTime(double& time) override {
    time = _firstTime;
    return S_OK;
  }
  HRESULT SetFirstTime(const double& time) override {
    _firstTime = time;
    return S_OK;
  }
  HRESULT GetSecondTime(double& time) override {
    time = _secondTime;
    return S_OK;
  }
  HRESULT SetSecondTime(const double& time) override {
    _secondTime = time;
    return S_OK;
  }

 protected:
  ~VKTAgentTimes() override = default;

 private:
  double _firstTime = -1.0;
  double _secondTime = -1.0;
};

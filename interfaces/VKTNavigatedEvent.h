// What happened to an object that a caller navigated to.
#pragma once

enum VKTNavigatedEvent : int {
  VKTNavigatedNone = 0,
  VKTNavigatedSelected = 1,
  VKTNavigatedOpened = 2,
  VKTNavigatedCentered = 3,
};

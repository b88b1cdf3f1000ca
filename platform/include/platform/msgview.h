#pragma once
// C++ only: the message views of CHARMSG, MOUSEMSG and COMMANDMSG. C takes
// the address of a compound literal instead, which C++ does not allow.
template <class T>
T* PlatformMessageView(T&& view) {
  return &view;
}

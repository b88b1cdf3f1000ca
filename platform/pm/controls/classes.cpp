// The window classes every program finds registered: the controls.
#include "classes.h"

#include "container.h"

namespace pm {

std::vector<WindowClass> PreregisteredClasses() {
  return {
      {"#37", ContainerWindowProc, CS_SIZEREDRAW, kContainerWindowWords},  // WC_CONTAINER
  };
}

}  // namespace pm

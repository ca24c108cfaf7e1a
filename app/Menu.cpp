#include "app/Menu.h"

std::shared_ptr<class Menu> Menu() {
  static std::shared_ptr<class Menu> instance = std::make_shared<class Menu>();
  return instance;
}

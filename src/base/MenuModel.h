// The menu items of the main window as the core logic sees them, by object name
// ("mnuSalva", "mnuDevMIDIOut_3"). The window implements it on its QActions;
// tests use MapMenuModel.
#pragma once

#include <map>
#include <string>

namespace kelvora {

class MenuModel {
public:
    virtual ~MenuModel() = default;
    virtual void setEnabled(const std::string& item, bool on) = 0;
    virtual bool isEnabled(const std::string& item) const = 0;
    virtual void setChecked(const std::string& item, bool on) = 0;
    virtual bool isChecked(const std::string& item) const = 0;
    virtual void setVisible(const std::string& item, bool on) = 0;
    virtual void setCaption(const std::string& item, const std::string& caption) = 0;
};

class MapMenuModel : public MenuModel {
public:
    struct Item {
        bool enabled = true;
        bool checked = false;
        bool visible = true;
        std::string caption;
    };
    std::map<std::string, Item> items;

    void setEnabled(const std::string& item, bool on) override { items[item].enabled = on; }
    bool isEnabled(const std::string& item) const override { auto it = items.find(item); return it == items.end() || it->second.enabled; }
    void setChecked(const std::string& item, bool on) override { items[item].checked = on; }
    bool isChecked(const std::string& item) const override { auto it = items.find(item); return it != items.end() && it->second.checked; }
    void setVisible(const std::string& item, bool on) override { items[item].visible = on; }
    void setCaption(const std::string& item, const std::string& caption) override { items[item].caption = caption; }
};

} // namespace kelvora

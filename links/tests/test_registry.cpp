// The module's registration: what it writes, the look-up by class name, the factory,
// and whether the module may unload.
#include <gtest/gtest.h>

#include "links/comxregistry.h"
#include "links/nwccomxctrl.h"
#include "links/tests/peer.h"

namespace test_registry {

using peertest::ControlRig;

TEST(Registration, RegisteredClassesAreFoundByName) {
  ControlRig rig;
  // The class is built in, yet its name gives nothing until DllRegisterServer has written it to
  // the profile.
  EXPECT_EQ(CLSIDFromProgID(kProgIdNWCComXCtrl), "");
  EXPECT_EQ(CreateNWCComXObjectByName(kProgIdNWCComXCtrl), nullptr);
  ASSERT_EQ(DllRegisterServer(), S_OK);
  EXPECT_EQ(CLSIDFromProgID(kProgIdNWCComXCtrl), CLSID_NWCComXCtrl);
  // Names are found whatever their case.
  EXPECT_EQ(CLSIDFromProgID("nwccomx.nwccomxctrl.1"), CLSID_NWCComXCtrl);
  EXPECT_EQ(CLSIDFromProgID(kProgIdNWCComXPropPage), CLSID_NWCComXPropPage);
  EXPECT_NE(CreateNWCComXObjectByName(kProgIdNWCComXCtrl), nullptr);
  const std::string cls = std::string("Classes\\CLSID\\") + CLSID_NWCComXCtrl;
  EXPECT_EQ(rig.profile->GetString(cls.c_str(), "(Default)", ""), "NWCComX Control (RS232)");
  EXPECT_EQ(rig.profile->GetString(cls.c_str(), "ThreadingModel", ""), "Apartment");
  EXPECT_EQ(rig.profile->GetInt(cls.c_str(), "MiscStatus", 0), 0x20591);
  // Only a part of the value is compared, since the rest of the module's path may differ between
  // builds.
  EXPECT_NE(rig.profile->GetString(cls.c_str(), "InprocServer32", "").Find("NWCComX"), -1);
  const std::string page = std::string("Classes\\CLSID\\") + CLSID_NWCComXPropPage;
  EXPECT_EQ(rig.profile->GetString(page.c_str(), "(Default)", ""), "NWCComX Property Page");
  const std::string lib = std::string("Classes\\TypeLib\\") + LIBID_NWCCOMXLib + "\\1.0";
  EXPECT_EQ(rig.profile->GetString(lib.c_str(), "HelpFile", ""), "NWCComX.hlp");
  ASSERT_EQ(DllUnregisterServer(), S_OK);
  EXPECT_EQ(CLSIDFromProgID(kProgIdNWCComXCtrl), "");
  // Unregistering has to remove the entries under the class id too, not just the name that leads
  // to them.
  EXPECT_TRUE(rig.profile->GetKeys(cls.c_str()).empty());
}

// The registration is the store's: a name that points elsewhere makes nothing.
TEST(Registration, ANameOnlyEverGivesThisModulesClass) {
  ControlRig rig;
  ASSERT_EQ(DllRegisterServer(), S_OK);
  // The name is the module's own but now leads to a foreign class id, so the look-up must compare
  // the stored id and not hand it on.
  rig.profile->WriteString("Classes\\NWCCOMX.NWCComXCtrl.1", "CLSID", "{00000000-0000-0000-0000-000000000000}");
  EXPECT_EQ(CLSIDFromProgID(kProgIdNWCComXCtrl), "");
  // A name of the store's that is not this module's class.
  rig.profile->WriteString("Classes\\Other.Thing.1", "CLSID", CLSID_NWCComXCtrl);
  EXPECT_EQ(CLSIDFromProgID("Other.Thing.1"), "");
  EXPECT_EQ(CLSIDFromProgID(""), "");
  EXPECT_EQ(CLSIDFromProgID(nullptr), "");
}

TEST(Registration, TheFactoryAndUnloading) {
  std::unique_ptr<INWCComXClassFactory> factory;
  // The page can be looked up by name, but it has no factory; the refusal leaves the pointer
  // empty.
  EXPECT_EQ(DllGetClassObject(CLSID_NWCComXPropPage, factory), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory, nullptr);
  ASSERT_EQ(DllGetClassObject(CLSID_NWCComXCtrl, factory), S_OK);
  // A factory that is still held does not keep the module loaded; a living control does. This
  // needs every control of earlier tests to be gone, as the answer covers the whole module.
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  std::unique_ptr<INWCComX> control = factory->CreateInstance();
  ASSERT_NE(control, nullptr);
  // S_FALSE is a success code too, so the exact value has to be compared.
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  control.reset();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

}  // namespace test_registry

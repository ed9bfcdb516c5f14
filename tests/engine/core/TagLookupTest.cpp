#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;

// Scene "A" (roots a1 with child a1c, then a2), scene "B" (root b1) and the kept scene (k1), all tagged "T",
// tagged in the reverse of the walk's order so that the order of tagging cannot pass for it.
class TagLookupTest : public testing_support::EngineFixture {
 protected:
  TagLookupTest() {
    a1 = E().CreateObject("a1");
    a1c = E().CreateObject("a1c", a1);
    a2 = E().CreateObject("a2");
    E().SetActiveScene(E().CreateScene("B"));
    b1 = E().CreateObject("b1");
    k1 = E().CreateObject("k1");
    E().DontDestroyOnLoad(k1);
    for (GameObject* o : {k1, b1, a2, a1c}) o->SetTag("T");
  }
  std::vector<std::string> Tagged(const std::string& tag) const {
    std::vector<std::string> names;
    for (GameObject* o : engine_->FindObjectsWithTag(tag)) names.push_back(o->Name());
    return names;
  }
  std::string First(const std::string& tag) const {
    GameObject* o = engine_->FindWithTag(tag);
    return o ? o->Name() : "none";
  }

  GameObject *a1, *a1c, *a2, *b1, *k1;
};

using Names = std::vector<std::string>;

// Guards the tag look-ups against answering in the order objects were tagged or created rather than the
// scenes' walk (loaded scenes in order, then the kept one, depth first), and against finding inactive,
// destroyed or re-tagged objects.
TEST_F(TagLookupTest, FindsInTheWalksOrder) {
  EXPECT_EQ(Tagged("T"), (Names{"a1c", "a2", "b1", "k1"}));
  EXPECT_EQ(First("T"), "a1c");

  a1->SetActive(false);
  EXPECT_EQ(Tagged("T"), (Names{"a2", "b1", "k1"})) << "an inactive parent hides its child";
  a2->SetAsFirstSibling();
  a1->SetActive(true);
  EXPECT_EQ(Tagged("T"), (Names{"a2", "a1c", "b1", "k1"})) << "root order within a scene";

  a1->SetTag("T");
  EXPECT_EQ(Tagged("T"), (Names{"a2", "a1", "a1c", "b1", "k1"})) << "a parent before its child";
  a2->SetTag("U");
  EXPECT_EQ(First("U"), "a2");
  EXPECT_EQ(Tagged("T"), (Names{"a1", "a1c", "b1", "k1"}));

  E().Destroy(b1);
  E().Destroy(a1);
  EXPECT_EQ(Tagged("T"), (Names{"k1"})) << "a destroyed object and its children are gone";
  EXPECT_EQ(First("none such"), "none");
}

// Guards the predicate form (the main camera's): the first object in walk order that the predicate takes,
// not the first tagged one.
TEST_F(TagLookupTest, PredicateTakesTheFirstAcceptedInWalkOrder) {
  struct Case {
    const char* refused;  // the name the predicate refuses, "" none
    const char* found;
  };
  const Case cases[] = {{"", "a1c"}, {"a1c", "a2"}, {"a2", "a1c"}};
  for (const Case& c : cases) {
    GameObject* found = E().FindWithTag("T", [&](GameObject* o) { return o->Name() != c.refused; });
    EXPECT_EQ(found ? found->Name() : "none", c.found) << c.refused;
  }
  EXPECT_EQ(E().FindWithTag("T", [](GameObject*) { return false; }), nullptr);
}

}  // namespace

// Sibling places kept by the child lists and the scene roots: every member's
// index matches its position, and the order matches a plain list model,
// across reparenting, destruction, reordering and scene moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/Scene.h"

using namespace host;

namespace {

// Gives the child list as names, the form the plain list models use. Names stay comparable after
// an object is destroyed, and a failed comparison prints both orders. This works because the
// objects made within one test all have different names.
std::vector<std::string> Names(const Transform& parent) {
    std::vector<std::string> out;
    for (const Transform* t : parent.Children())
        out.push_back(t->GetGameObject().GetName());
    return out;
}

std::vector<std::string> Names(const Scene& scene) {
    std::vector<std::string> out;
    for (const GameObject* g : scene.roots)
        out.push_back(g->GetName());
    return out;
}

// Comparing names proves only the order of the list. This checks the other half: the index a child
// reports about itself is the place where the list holds it, so an index left stale after a
// neighbour moved is caught.
void ExpectIndicesMatch(const Transform& parent) {
    for (int i = 0; i < parent.ChildCount(); ++i)
        EXPECT_EQ(parent.GetChild(i)->GetSiblingIndex(), i) << parent.GetGameObject().GetName();
}

void ExpectIndicesMatch(const Scene& scene) {
    for (size_t i = 0; i < scene.roots.size(); ++i)
        EXPECT_EQ(scene.roots[i]->GetTransform().GetSiblingIndex(), static_cast<int>(i));
}

// The model's version of a move within a list.
void ModelMove(std::vector<std::string>& list, const std::string& name, int index) {
    // The name must be in the list, since erasing end() is undefined. It must not refer to one of
    // the list's own elements either, because the insert below reads it again after the erase has
    // shifted them.
    list.erase(std::find(list.begin(), list.end(), name));
    // Clamped after the erase, when the list is one shorter. In a list of nine, 99 becomes 8 and
    // the name goes last, while -5 becomes 0 and it goes first.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, name);
}

void ModelRemove(std::vector<std::string>& list, const std::string& name) {
    // Here the name may refer into the list itself, as modelA.front() does further down, because
    // nothing reads it once the search is done.
    list.erase(std::find(list.begin(), list.end(), name));
}

// The three kinds that change the parent put the child last in its new list; only Move reads
// index.
struct Step {
    enum Kind { ToB, ToA, ToRoot, Move, Destroy } kind;
    int child;  // which of the made children
    int index = 0;
};

TEST(SiblingOrderTest, IndicesAndOrderFollowEveryChange) {
    Engine engine;
    Scene* scene = engine.CreateScene("Level");
    engine.SetActiveScene(scene);
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    std::vector<GameObject*> kids;
    std::vector<std::string> modelA, modelB, modelRoots = {"A", "B"};
    for (int i = 0; i < 12; ++i) {
        const std::string name = "k" + std::to_string(i);
        kids.push_back(GameObject::Create(name, &a->GetTransform()));
        modelA.push_back(name);
    }
    // Front, back, middle and out-of-range places, in both lists and the roots.
    const Step steps[] = {
        {Step::ToB, 0},      {Step::ToB, 1},     {Step::ToB, 11},     {Step::ToB, 5},
        {Step::ToA, 0},      {Step::Move, 4, 0}, {Step::Move, 2, 99}, {Step::Move, 7, 3},
        {Step::Move, 8, -5}, {Step::ToRoot, 9},  {Step::ToRoot, 3},   {Step::Move, 9, 0},
        {Step::Destroy, 6},  {Step::Destroy, 1}, {Step::Destroy, 9},  {Step::ToA, 3},
        {Step::Move, 3, 2},  {Step::ToB, 10},    {Step::ToB, 2},      {Step::ToA, 11},
        {Step::ToRoot, 0},   {Step::ToA, 0},     {Step::Destroy, 4},  {Step::Move, 5, 1},
    };
    std::vector<bool> gone(kids.size(), false);
    // Picks the model by the parent the child has at the moment of the call, so the same call
    // before and after SetParent gives the old and the new list. Whatever is neither a root nor
    // under A counts as B's, which holds because the steps use no other parent.
    auto listOf = [&](const GameObject* g) -> std::vector<std::string>& {
        const Transform* p = g->GetTransform().Parent();
        if (!p)
            return modelRoots;
        return p == &a->GetTransform() ? modelA : modelB;
    };
    for (const Step& s : steps) {
        // A destroyed child must not come up again in a later step; the assertion ends the test
        // before its pointer is followed.
        ASSERT_FALSE(gone[static_cast<size_t>(s.child)]) << "bad step table";
        GameObject* k = kids[static_cast<size_t>(s.child)];
        const std::string name = k->GetName();
        switch (s.kind) {
            case Step::ToB:
            case Step::ToA:
            case Step::ToRoot: {
                // Has to come before SetParent: afterwards listOf would pick the new list, which
                // does not hold the name yet.
                ModelRemove(listOf(k), name);
                Transform* to = s.kind == Step::ToB   ? &b->GetTransform()
                                : s.kind == Step::ToA ? &a->GetTransform()
                                                      : nullptr;
                k->GetTransform().SetParent(to, false);
                listOf(k).push_back(name);
                break;
            }
            case Step::Move:
                ModelMove(listOf(k), name, s.index);
                k->GetTransform().SetSiblingIndex(s.index);
                break;
            case Step::Destroy:
                ModelRemove(listOf(k), name);
                engine.DestroyImmediate(k);
                gone[static_cast<size_t>(s.child)] = true;
                break;
        }
        EXPECT_EQ(Names(a->GetTransform()), modelA) << "after a step on " << name;
        EXPECT_EQ(Names(b->GetTransform()), modelB) << "after a step on " << name;
        EXPECT_EQ(Names(*scene), modelRoots) << "after a step on " << name;
        ExpectIndicesMatch(a->GetTransform());
        ExpectIndicesMatch(b->GetTransform());
        ExpectIndicesMatch(*scene);
    }
    // Destroying at frame end keeps the others in place too.
    engine.Destroy(&a->GetTransform().GetChild(0)->GetGameObject());
    ModelRemove(modelA, modelA.front());
    // The removal takes effect at the end of the frame, so the comparison waits for a whole frame.
    // A holds k8, k3, k7, k11, k0 before it, and without k8 the other four must report 0 to 3.
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(Names(a->GetTransform()), modelA);
    ExpectIndicesMatch(a->GetTransform());
}

// Child lists keep room at their front: members leaving from the front, the
// back or the middle, over many rounds (the room is closed up and reused),
// and members put first into that room, all keep the plain list's order.
TEST(SiblingOrderTest, ChildListsKeepTheOrderAsTheirFrontEmptiesAndRefills) {
    Engine engine;
    Scene* scene = engine.CreateScene("Level");
    engine.SetActiveScene(scene);
    Transform* lists[2] = {&GameObject::Create("A")->GetTransform(),
                           &GameObject::Create("B")->GetTransform()};
    std::vector<std::string> models[2];
    for (int i = 0; i < 9; ++i) {
        const std::string name = "k" + std::to_string(i);
        GameObject::Create(name, lists[0]);
        models[0].push_back(name);
    }
    struct Op {
        enum Kind {
            Cycle,  // the front to the other list, and the other's front back
            FrontToOther,
            MiddleToOther,
            BackToOther,
            MakeFirst,
            MakeLast,
            ToIndex,
            DestroyFront
        } kind;
        int list;        // 0 for A, 1 for B: where the member is taken from
        int repeat = 1;  // times in a row
        int index = 0;   // for ToIndex: the place asked for; for MakeFirst/Last: which member
    };
    const Op ops[] = {
        {Op::Cycle, 0, 30},        // A's back fills as its front empties
        {Op::FrontToOther, 0, 4},  // first in, first out: A's front empties
        {Op::MakeFirst, 0, 1, 3},  // into the room at A's front
        {Op::FrontToOther, 1, 2},  {Op::FrontToOther, 0, 7},   // A empties
        {Op::FrontToOther, 1, 12}, {Op::FrontToOther, 0, 20},  // whole rounds both ways
        {Op::MiddleToOther, 1, 3}, {Op::BackToOther, 1, 2},   {Op::MakeFirst, 0, 2, 4},
        {Op::MakeLast, 0, 1, 0},   {Op::ToIndex, 0, 1, 2},    {Op::FrontToOther, 0, 3},
        {Op::ToIndex, 1, 1, 99},   {Op::ToIndex, 0, 1, -1},   {Op::DestroyFront, 0, 2},
        {Op::FrontToOther, 1, 5},  {Op::DestroyFront, 0, 1},  {Op::MakeFirst, 0, 1, 5},
    };
    for (const Op& op : ops) {
        for (int r = 0; r < op.repeat; ++r) {
            std::vector<std::string>& from = models[op.list];
            std::vector<std::string>& to = models[1 - op.list];
            // An emptied list ends the repeats of this op, not the test. The op asking for 12
            // moves out of B finds nine members, so it stops after nine with B empty.
            if (from.empty())
                break;
            const int n = static_cast<int>(from.size());
            // The member is picked by its place before the change. For MakeFirst and MakeLast the
            // place is held to the last one: in the final op A has four members, so 5 becomes 3
            // and k0 goes first. ToIndex takes the front member, as its index is the destination.
            const int at = op.kind == Op::MiddleToOther ? n / 2
                           : op.kind == Op::BackToOther ? n - 1
                           : (op.kind == Op::MakeFirst || op.kind == Op::MakeLast)
                               ? std::min(op.index, n - 1)
                               : 0;
            Transform* member = lists[op.list]->GetChild(at);
            ASSERT_NE(member, nullptr);
            const std::string name = member->GetGameObject().GetName();
            ASSERT_EQ(name, from[static_cast<size_t>(at)]);
            switch (op.kind) {
                case Op::Cycle: {
                    // The other list is empty whenever a Cycle starts here, so the member that
                    // comes back is the one just sent, and each round turns the list by one place.
                    // Thirty rounds over nine members are three full turns and three places more:
                    // k3 ends in front and k2 at the back.
                    ModelRemove(from, name);
                    member->SetParent(lists[1 - op.list], false);
                    to.push_back(name);
                    // Read after the first SetParent, so there is a front member to send back even
                    // if this list was empty before.
                    Transform* back = lists[1 - op.list]->GetChild(0);
                    ModelRemove(to, back->GetGameObject().GetName());
                    back->SetParent(lists[op.list], false);
                    from.push_back(back->GetGameObject().GetName());
                    break;
                }
                case Op::FrontToOther:
                case Op::MiddleToOther:
                case Op::BackToOther:
                    ModelRemove(from, name);
                    member->SetParent(lists[1 - op.list], false);
                    to.push_back(name);
                    break;
                case Op::MakeFirst:
                    ModelMove(from, name, 0);
                    member->SetAsFirstSibling();
                    break;
                case Op::MakeLast:
                    // n is the size before the erase, one more than the places left after it, so
                    // ModelMove clamps it to the end.
                    ModelMove(from, name, n);
                    member->SetAsLastSibling();
                    break;
                case Op::ToIndex:
                    ModelMove(from, name, op.index);
                    member->SetSiblingIndex(op.index);
                    break;
                case Op::DestroyFront:
                    ModelRemove(from, name);
                    engine.DestroyImmediate(&member->GetGameObject());
                    break;
            }
            for (int l = 0; l < 2; ++l) {
                EXPECT_EQ(Names(*lists[l]), models[l]) << "after a step on " << name;
                EXPECT_EQ(lists[l]->ChildCount(), static_cast<int>(models[l].size()));
                ExpectIndicesMatch(*lists[l]);
            }
        }
    }
}

// Roots taken from the front, the middle and the back must leave no gap in their old scene and
// line up in order of arrival in the new one. Reordering one scene afterwards must not disturb the
// other.
TEST(SiblingOrderTest, RootsMovedBetweenScenesKeepBothOrders) {
    Engine engine;
    Scene* first = engine.CreateScene("First");
    Scene* second = engine.CreateScene("Second");
    // Objects made without a parent go to the active scene, so r0 to r4 all start in First.
    engine.SetActiveScene(first);
    std::vector<GameObject*> made;
    for (const char* n : {"r0", "r1", "r2", "r3", "r4"})
        made.push_back(GameObject::Create(n));
    engine.MoveToScene(made[0], second);  // the front
    engine.MoveToScene(made[3], second);  // the middle
    engine.MoveToScene(made[4], second);  // the back
    EXPECT_EQ(Names(*first), (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(Names(*second), (std::vector<std::string>{"r0", "r3", "r4"}));
    made[4]->GetTransform().SetAsFirstSibling();
    made[1]->GetTransform().SetAsLastSibling();
    EXPECT_EQ(Names(*second), (std::vector<std::string>{"r4", "r0", "r3"}));
    EXPECT_EQ(Names(*first), (std::vector<std::string>{"r2", "r1"}));
    ExpectIndicesMatch(*first);
    ExpectIndicesMatch(*second);
}

}  // namespace

// FormDesigner: the host's designer of one form (its root component and what it owns).
//
// Components are named as the IDE names them: the class name without its leading T and the
// next free number (QUNCurrEdit1). Events bind to the published methods of the form's class,
// or to handlers the designer names for the form (as the IDE adds a method to the form's
// source): such a handler has no code of its own, so an event bound to it does nothing.
#pragma once

#include "designintf/DsgnIntf.h"

namespace QunlyxIde {

class TFormDesigner : public IFormDesigner {
public:
    explicit TFormDesigner(TComponent* Root) : FRoot(Root) {}

    void Modified() override { ++FModifiedCount; }
    TComponent* GetRoot() override { return FRoot; }
    void GetComponentNames(const TTypeInfo* ClassInfo, const TGetStrProc& Proc) override;
    TComponent* GetComponent(const String& Name) override;
    String GetComponentName(TComponent* Component) override;
    void GetMethods(const TTypeInfo* EventType, const TGetStrProc& Proc) override;
    String GetMethodName(const TMethod& Method) override;
    TMethod CreateMethod(const String& Name, const TTypeInfo* EventType) override;
    Boolean MethodExists(const String& Name) override;

    int ModifiedCount() const { return FModifiedCount; }
    // The name the IDE gives the next component of the class.
    String UniqueName(TClass ComponentClass) const;

private:
    struct TDesignTimeHandler : TObject {
        String Name;
        const TTypeInfo* EventType = nullptr;
    };
    const TDesignTimeHandler* FindHandler(const String& Name) const;

    TComponent* FRoot;
    int FModifiedCount = 0;
    std::vector<std::unique_ptr<TDesignTimeHandler>> FHandlers;
};

} // namespace QunlyxIde
